import QtQuick
import QtQuick.Controls
import Orbel

// The last line of an editable playlist's track list: "Ajouter un titre" beside a plus tile,
// lined up with the rows above (its fill continues their stripes). A click opens the add-track
// sheet for the playlist; while the sheet shows, the router knows a modal sheet is open, and it
// stops knowing it when the sheet closes or the row goes away with the sheet open.
PlainPointerStyle {
    id: row
    property var card
    property string playlistId
    property int index: 0
    // The track list's title column width; 0 when there is no column to follow.
    property real titleWidth: 0
    property var router: App.router

    property bool open: false
    readonly property bool hovering: pointer.hovered
    // The playlist the open sheet adds to, taken when it opens: while the service's editable
    // playlists reload, the list above blanks its playlist id for a moment.
    property string sheetProvider
    property string sheetPlaylistId

    implicitHeight: 56
    hoverEnabled: true
    Accessible.name: Tr.t("Ajouter un titre")
    onClicked: {
        sheetProvider = card ? card.providerId : ""
        sheetPlaylistId = playlistId
        open = true
    }

    onOpenChanged: if (router) router.modalOpen = open
    Component.onDestruction: if (open && router) router.modalOpen = false

    HoverHandler {
        id: pointer
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        objectName: "rowFill"
        radius: 12
        color: row.hovering ? Qt.alpha(Theme.zinc200, 0.6)
             : (row.index % 2 === 1 ? "transparent" : Qt.alpha(Theme.zinc[100], 0.7))
    }

    contentItem: Item {
        implicitHeight: 40 + 16
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            Item { width: 32; height: 1 }
            Row {
                id: group
                spacing: 12
                width: row.titleWidth > 0 ? Math.min(implicitWidth, row.titleWidth) : implicitWidth
                clip: true
                Rectangle {
                    width: 40
                    height: 40
                    radius: 8
                    color: Qt.alpha(Theme.zinc200, 0.8)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "plus"
                        size: 16
                        color: Theme.zinc900
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.t("Ajouter un titre")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.zinc900
                }
            }
        }
    }

    Popup {
        id: sheet
        objectName: "addTrackSheetPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        dim: true
        padding: 0
        visible: row.open
        closePolicy: Popup.CloseOnEscape
        onClosed: row.open = false
        // What lies behind is dimmed and the sheet has its edge (a thin border and a shadow) in
        // both appearances: in the dark one the sheet's surface is the page's own colour.
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.dark ? 0.55 : 0.3) }
        background: RoundedShadow {
            radius: 16
            blur: 40
            offsetY: 16
            color: Qt.rgba(0, 0, 0, 0.3)
        }
        contentItem: Loader {
            active: row.open
            sourceComponent: AddTrackSheet {
                radius: 16
                border.width: 1
                border.color: Theme.zinc200
                provider: row.sheetProvider
                playlistId: row.sheetPlaylistId
                onCloseRequested: row.open = false
            }
        }
    }
}
