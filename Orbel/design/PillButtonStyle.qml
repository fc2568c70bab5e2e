import QtQuick
import QtQuick.Templates as T
import Orbel

// A solid capsule: dark on light for the primary action, plain white otherwise.
T.Button {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    property bool primary: false
    property real pillHeight: 32

    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    implicitHeight: pillHeight
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    opacity: enabled ? 1 : 0.4
    scale: down ? 0.97 : 1

    font.family: Theme.fontFamily
    font.pixelSize: 13
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.primary ? Theme.surface : Theme.nearBlack
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: control.primary ? Theme.zinc900 : Theme.white
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
