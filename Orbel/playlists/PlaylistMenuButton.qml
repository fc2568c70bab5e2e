import QtQuick
import QtQuick.Controls
import Orbel

// The round "more" button of a collection's header: a click opens the card's playlist menu
// beside it.
Item {
    id: button
    property var card
    // Handed on to the menu (tests hand in their own).
    property alias actions: menu.actions
    property alias store: menu.store
    property alias session: menu.session
    readonly property alias menu: menu

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight

    OutlinePillStyle {
        id: face
        objectName: "playlistMenuButton"
        pillHeight: 40
        round: true
        foreground: Theme.zinc900
        ToolTip.visible: hovered
        ToolTip.text: Tr.t("Plus d'actions")
        ToolTip.delay: 600
        Accessible.name: Tr.t("Plus d'actions")
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 14
                color: face.foreground
            }
        }
        onClicked: menu.open = !menu.open
    }

    PlaylistMenu {
        id: menu
        card: button.card
        host: face
    }
}
