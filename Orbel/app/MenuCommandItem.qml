import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orbel

// A menu item that shows its key on the right.
MenuItem {
    id: item
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(item)) item.clicked()
    property string shortcutText: ""
    font.family: Theme.fontFamily
    font.pixelSize: 13

    contentItem: RowLayout {
        spacing: 24
        Text {
            Layout.fillWidth: true
            text: item.text
            font: item.font
            color: Theme.zinc900
            opacity: item.enabled ? 1 : 0.4
        }
        Text {
            visible: item.shortcutText !== ""
            text: item.shortcutText
            font: item.font
            color: Theme.zinc500
            opacity: item.enabled ? 1 : 0.4
        }
    }
}
