import QtQuick
import QtQuick.Controls
import Orbel

// A menu of the window's menu strip, drawn in Orbel's palette whatever the platform's own: the
// surface with a hairline border and a soft shadow, entries and separators in the palette's inks
// (MenuCommandItem, CommandMenuSeparator). It opens under its title and closes on Escape or on a
// press outside both; a press on the title itself is the title's to handle (it closes the menu).
Menu {
    id: menu
    font.family: Theme.fontFamily
    padding: 5
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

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
