import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orbel

// An entry of a CommandMenu: its title, and its key on the right (named by KeyNames), in the
// palette's inks over a rounded highlight while the pointer or the keyboard is on it (never the
// platform's colours, which need not match the palette's light or dark).
MenuItem {
    id: item
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(item)) item.clicked()
    property string shortcutText: ""
    font.family: Theme.fontFamily
    font.pixelSize: 13
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    indicator: null
    arrow: null

    contentItem: RowLayout {
        spacing: 24
        Text {
            objectName: "menuCommandTitle"
            Layout.fillWidth: true
            text: item.text
            font: item.font
            color: Theme.zinc900
            opacity: item.enabled ? 1 : 0.4
        }
        Text {
            objectName: item.objectName !== "" ? item.objectName + "Key" : ""
            visible: item.shortcutText !== ""
            text: item.shortcutText
            font: item.font
            color: Theme.zinc500
            opacity: item.enabled ? 1 : 0.4
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 28
        radius: 6
        color: Theme.zinc200
        opacity: item.highlighted && item.enabled ? 0.6 : 0
    }
}
