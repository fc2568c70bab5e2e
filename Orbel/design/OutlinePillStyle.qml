import QtQuick
import QtQuick.Templates as T
import Orbel

// A surface capsule with a thin outline (a circle when `round`), 1 pt of room around it.
T.Button {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    property real pillHeight: 32
    property bool round: false
    property color foreground: Theme.zinc900

    readonly property bool hoverFill: hovered && enabled

    padding: 1
    leftPadding: 1 + (round ? 0 : 16)
    rightPadding: 1 + (round ? 0 : 16)
    implicitHeight: pillHeight + 2
    implicitWidth: round ? pillHeight + 2 : implicitContentWidth + leftPadding + rightPadding
    hoverEnabled: true
    opacity: enabled ? 1 : 0.4
    scale: down ? 0.97 : 1

    font.family: Theme.fontFamily
    font.pixelSize: 13
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        x: 1
        y: 1
        width: control.width - 2
        height: control.height - 2
        radius: height / 2
        color: control.hoverFill ? Theme.zinc[100] : Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
