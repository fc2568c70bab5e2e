import QtQuick
import QtQuick.Controls
import Orbel

// A menu of the window's menu strip, drawn in Orbel's palette whatever the platform's own: the
// surface with a hairline border and a soft shadow, entries and separators in the palette's inks
// (MenuCommandItem, CommandMenuSeparator). It opens under its title and closes on Escape or on a
// press outside both; a press on the title itself is the title's to handle (it closes the menu).
// While it is open, Left and Right ask for the strip's menu beside it (`moveAsked`, -1 or 1) and
// F10 closes it; Up, Down, Return and Space work along its entries.
Menu {
    id: menu
    font.family: Theme.fontFamily
    padding: 5
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    signal moveAsked(int step)

    // The menu's own keys, before any of the window's: they work only while it is open.
    Shortcut {
        sequence: "Left"
        enabled: menu.opened
        onActivated: menu.moveAsked(-1)
    }
    Shortcut {
        sequence: "Right"
        enabled: menu.opened
        onActivated: menu.moveAsked(1)
    }
    Shortcut {
        sequence: "F10"
        enabled: menu.opened
        onActivated: menu.close()
    }

    background: Item {
        implicitWidth: 220
        implicitHeight: 12
        RoundedShadow {
            anchors.fill: card
            radius: card.radius
            blur: 18
            offsetY: 6
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.4 : 0.14)
        }
        Rectangle {
            id: card
            objectName: "commandMenuPanel"
            anchors.fill: parent
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.zinc200
        }
    }
}
