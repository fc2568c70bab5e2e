import QtQuick
import QtQuick.Controls
import Orbel

// The sheet that adds catalogue tracks to one playlist: a search field over the playlist's
// service (with genre tiles while it is empty), and one row per track found; a row adds its track
// and turns its plus into a check. "Terminé" (or Return) closes it; adds already sent finish and
// show their toasts after it has gone.
Rectangle {
    id: sheet
    // The playlist's service (wire value) and the playlist's id there.
    property string provider
    property string playlistId
    property var store: App.playlistStore
    property var toaster: App.toaster
    readonly property alias model: adder

    signal closeRequested()

    implicitWidth: 520
    implicitHeight: 600
    color: Theme.surface

    AddTrackSheetModel {
        id: adder
        objectName: "addTrackModel"
        provider: sheet.provider
        playlistId: sheet.playlistId
        store: sheet.store ? sheet.store : null
        toaster: sheet.toaster ? sheet.toaster : null
        query: field.text
    }

    // The field takes the keyboard once the sheet has come in.
    Timer {
        interval: 300
        running: true
        onTriggered: field.forceActiveFocus()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: sheet.closeRequested()
    }

    Item {
        id: header
        width: sheet.width
        height: 22 + done.height + 14
        Text {
            x: 24
            anchors.verticalCenter: done.verticalCenter
            text: Tr.t("Ajouter un titre")
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.zinc900
        }
        PillButtonStyle {
            id: done
            objectName: "doneButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: 22
            primary: true
            pillHeight: 32
            text: Tr.t("Terminé")
            Accessible.name: text
            onClicked: sheet.closeRequested()
        }
    }

    Rectangle {
        id: searchBox
        x: 24
        y: header.height
        width: sheet.width - 48
        height: 38
        radius: 12
        color: Qt.alpha(Theme.zinc200, 0.8)

        SymbolIcon {
            id: glass
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            size: 12
            color: Theme.zinc500
        }
        PlainTextField {
            id: field
            objectName: "addTrackField"
            anchors.left: glass.right
            anchors.leftMargin: 8
            anchors.right: clear.visible ? clear.left : parent.right
            anchors.rightMargin: clear.visible ? 8 : 12
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            placeholderText: Tr.t("Artistes, titres, albums")
            font.pixelSize: 14
        }
        PlainPointerStyle {
            id: clear
            objectName: "clearButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text !== ""
            Accessible.name: Tr.t("Effacer")
            onClicked: field.clear()
            contentItem: Rectangle {
                implicitWidth: 16
                implicitHeight: 16
                radius: 8
                color: Theme.zinc400
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 10
                    color: Theme.surface
                }
            }
        }
    }

    Item {
        id: body
        y: searchBox.y + searchBox.height + 10
        width: sheet.width
        height: sheet.height - y

        // The genres, while the field holds nothing to search.
        Flickable {
            objectName: "genreGrid"
            anchors.fill: parent
            visible: adder.phase === "genres"
            contentHeight: genreGrid.height + 6 + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Grid {
                id: genreGrid
                x: 24
                y: 6
                width: body.width - 48
                columns: 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: adder.genres
                    GenreTile {
                        required property var modelData
                        objectName: "genreTile"
                        width: (genreGrid.width - 12) / 2
                        genre: modelData
                        onClicked: field.text = modelData.name
                    }
                }
            }
        }

        Text {
            objectName: "searchFailed"
            x: 24
            y: 30
            visible: adder.phase === "failed"
            text: Tr.t("La recherche a échoué, réessaie.")
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.zinc500
        }

        ProgressSpinner {
            objectName: "searching"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 30
            visible: adder.phase === "searching"
        }

        ListView {
            id: results
            objectName: "results"
            x: 12
            width: parent.width - 24
            height: parent.height
            visible: adder.phase === "results"
            model: visible ? adder.results : []
            spacing: 2
            bottomMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            header: Item {
                width: results.width
                visible: adder.hasResults && adder.results.length === 0
                height: visible ? 30 + none.implicitHeight : 0
                Text {
                    id: none
                    x: 12
                    y: 30
                    text: Tr.t("Aucun résultat.")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.zinc500
                }
            }
            delegate: AddTrackResultRow {
                required property var modelData
                objectName: "resultRow"
                width: results.width
                track: modelData
                added: adder.added.indexOf(modelData.id) >= 0
                onClicked: adder.addTrack(modelData)
            }
        }
    }
}
