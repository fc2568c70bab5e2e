import QtQuick
import QtQuick.Controls
import Orbel

// What plays and what follows: the track playing, the user's own queue (with "Vider") and the
// rest of the play order. A click on a queued row plays it; rows are known by their position in
// their list, so a track queued twice is two rows. Nothing of its own: it redraws from the player.
ListView {
    id: list

    property var player: App.player

    readonly property var current: player ? player.current : undefined
    readonly property var userQueue: player ? player.userQueue : []
    readonly property var upNext: player ? player.upNext : []

    implicitWidth: 320
    implicitHeight: 400
    width: 320
    height: 400
    clip: true
    spacing: 2
    topMargin: 8
    bottomMargin: 8
    leftMargin: 8
    rightMargin: 8
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // The rows of the four groups, each present only when it has something to show.
    model: {
        const rows = []
        if (current !== undefined && current !== null) {
            rows.push({ kind: "header", text: "EN LECTURE", top: 2 })
            rows.push({ kind: "track", track: current, group: "current", index: 0 })
        }
        if (userQueue.length > 0) {
            rows.push({ kind: "queueHeader" })
            for (let i = 0; i < userQueue.length; ++i)
                rows.push({ kind: "track", track: userQueue[i], group: "queue", index: i })
        }
        if (upNext.length > 0) {
            rows.push({ kind: "upNextHeader" })
            for (let i = 0; i < upNext.length; ++i)
                rows.push({ kind: "track", track: upNext[i], group: "upNext", index: i })
        }
        if (userQueue.length === 0 && upNext.length === 0)
            rows.push({ kind: "empty" })
        return rows
    }

    function activate(group, index) {
        if (group === "queue")
            player.playQueued(index)
        else if (group === "upNext")
            player.jumpTo(index + 1)
    }

    delegate: Loader {
        required property var modelData
        readonly property var entry: modelData
        width: ListView.view.width - 16
        sourceComponent: entry.kind === "track" ? trackRow
                       : entry.kind === "queueHeader" ? queueHeader
                       : entry.kind === "upNextHeader" ? upNextHeader
                       : entry.kind === "empty" ? emptyText : plainHeader
    }

    component HeaderText: Text {
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.66
        color: Theme.zinc500
    }

    Component {
        id: plainHeader
        Item {
            implicitHeight: 2 + headerText.implicitHeight + 4
            HeaderText {
                id: headerText
                x: 10
                y: 2
                text: Tr.t(parent.parent.entry.text)
            }
        }
    }
    Component {
        id: queueHeader
        Item {
            implicitHeight: 10 + Math.max(queueTitle.implicitHeight, clear.implicitHeight) + 4
            HeaderText {
                id: queueTitle
                x: 10
                y: 10 + (parent.height - 14 - implicitHeight) / 2
                text: Tr.t("FILE D'ATTENTE")
            }
            PlainPointerStyle {
                id: clear
                objectName: "clearQueue"
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 10
                Accessible.role: Accessible.Button
                Accessible.name: Tr.t("Vider")
                onClicked: list.player.clearQueued()
                contentItem: Text {
                    text: Tr.t("Vider")
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.zinc500
                }
            }
        }
    }
    Component {
        id: upNextHeader
        Item {
            implicitHeight: 10 + upNextRow.implicitHeight + 4
            Row {
                id: upNextRow
                x: 10
                y: 10
                spacing: 6
                HeaderText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.t("À SUIVRE")
                }
                SymbolIcon {
                    objectName: "shuffleMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: list.player.shuffle
                    name: "shuffle"
                    size: 10
                    color: Theme.zinc500
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: list.player.shuffle
                    text: Tr.t("Mélangé")
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.zinc500
                }
            }
        }
    }
    Component {
        id: emptyText
        Item {
            implicitHeight: nothing.implicitHeight + 20
            Text {
                id: nothing
                objectName: "nothingNext"
                x: 10
                y: 10
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: Tr.t("Rien à suivre pour l'instant.")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.zinc500
            }
        }
    }
    Component {
        id: trackRow
        QueueRow {
            readonly property var entry: parent ? parent.entry : ({})
            objectName: "row-" + entry.group + "-" + entry.index
            track: entry.track
            highlighted: entry.group === "current"
            onClicked: list.activate(entry.group, entry.index)
        }
    }
}
