import QtQuick
import QtQuick.Templates as T
import Orbel

// A square icon button with a rounded hover box; `solid` gives it a raised surface instead.
T.AbstractButton {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    property real size: 32
    property bool solid: false

    implicitWidth: size
    implicitHeight: size
    padding: 0
    hoverEnabled: true
    opacity: enabled ? 1 : 0.4
    scale: down ? 0.94 : 1

    background: Rectangle {
        radius: 12
        color: control.solid ? Theme.surface
             : (control.hovered && control.enabled ? Qt.alpha(Theme.zinc[200], 0.8) : "transparent")
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
        // The faint shadow of the solid box.
        Rectangle {
            visible: control.solid
            z: -1
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.06)
        }
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
