import QtQuick
import Orbel

// The current track's lyrics inside the now-playing panel. Timed lyrics follow the music: the line
// being sung is large and dark, its neighbours fade with distance, and the list keeps it in the
// middle. Untimed lyrics show as one selectable block. A small spinner shows while they load; when
// they cannot be had a short message shows, with "Réessayer" when trying again can help.
Item {
    id: panel
    property var player: App.player
    // Whose lyrics show: by default the current track.
    property var track: player ? player.current : undefined
    // Space kept free under the last line (the panel's controls float there).
    property real bottomClearance: 44
    // The most height the untimed text takes.
    property real plainMaxHeight: 200

    // What shows: "loading", "error", "timed", "plain" or "unavailable".
    readonly property string shows: lyricsLoad.loading && !lyricsLoad.hasLyrics ? "loading"
        : lyricsLoad.hasError && !lyricsLoad.hasLyrics ? "error"
        : lyricsLoad.hasLyrics ? (lyricsLoad.timed ? "timed" : "plain")
        : "unavailable"

    LyricsLoader {
        id: lyricsLoad
        track: panel.track
    }

    Loader {
        anchors.fill: parent
        sourceComponent: panel.shows === "loading" ? spinner
                       : panel.shows === "error" ? failure
                       : panel.shows === "timed" ? timed
                       : panel.shows === "plain" ? plain
                       : unavailable
    }

    Component {
        id: spinner
        Item {
            ProgressSpinner {
                objectName: "lyricsSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 28
                size: 16
            }
        }
    }

    Component {
        id: failure
        Item {
            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "lyricsError"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: lyricsLoad.error
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.zinc500
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PlainPointerStyle {
                    objectName: "lyricsRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: lyricsLoad.retryable
                    Accessible.name: Tr.t("Réessayer")
                    onClicked: lyricsLoad.retry()
                    contentItem: Text {
                        text: Tr.t("Réessayer")
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Theme.zinc900
                    }
                }
            }
        }
    }

    Component {
        id: timed
        LyricsFollowList {
            objectName: "lyricsLines"
            loader: lyricsLoad
            position: panel.player ? panel.player.position : 0
            reduced: UserDefaults.reduceMotion
            spacing: 14
            topPadding: 12
            bottomPadding: 12 + panel.bottomClearance
            interactive: true
            delegate: Text {
                id: row
                required property var modelData
                objectName: "lyricsRow" + modelData.id
                readonly property int distance: ListView.view.currentId === undefined ? 2
                    : Math.abs(modelData.id - ListView.view.currentId)
                width: ListView.view.width
                // Room for the sung line to grow about its centre without being cut at the edges.
                leftPadding: 4 + width * 0.025
                rightPadding: 4 + width * 0.025
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: modelData.text
                font.family: Theme.fontFamily
                font.pixelSize: distance === 0 ? 20 : distance === 1 ? 17 : 15
                font.weight: distance === 0 ? Font.DemiBold : Font.Medium
                color: Theme.zinc900
                opacity: distance === 0 ? 1 : distance === 1 ? 0.42 : 0.22
                scale: distance === 0 ? 1.05 : 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Behavior on font.pixelSize { LyricsEase { reduced: UserDefaults.reduceMotion } }
                Behavior on opacity { LyricsEase { reduced: UserDefaults.reduceMotion } }
                Behavior on scale { LyricsEase { reduced: UserDefaults.reduceMotion } }
            }
        }
    }

    Component {
        id: plain
        Item {
            Flickable {
                objectName: "lyricsPlain"
                width: parent.width
                height: Math.min(parent.height, panel.plainMaxHeight, contentHeight)
                contentWidth: width
                contentHeight: plainText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: plainText
                    width: parent.width
                    topPadding: 8
                    bottomPadding: 8 + panel.bottomClearance
                    readOnly: true
                    selectByMouse: true
                    horizontalAlignment: TextEdit.AlignHCenter
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: lyricsLoad.plain
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.Medium
                    color: Qt.alpha(Theme.zinc900, 0.85)
                    selectionColor: Qt.alpha(Theme.zinc400, 0.5)
                    selectedTextColor: Theme.zinc900
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Component {
        id: unavailable
        Item {
            Text {
                objectName: "lyricsUnavailable"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Tr.t("Paroles indisponibles pour ce titre.")
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.zinc500
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
