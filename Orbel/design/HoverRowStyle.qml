import QtQuick
import QtQuick.Templates as T
import Orbel

// A list-like row button: the caller's content unchanged, with a rounded zinc-200 highlight at 60 %
// while the pointer is over it and the pointing hand whether or not the row is enabled. Pressing
// adds nothing of its own: a pressed row looks like a hovered one.
T.AbstractButton {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.role: Accessible.Button

    background: Rectangle {
        objectName: "hoverFill"
        radius: 12
        color: Theme.zinc200
        opacity: pointer.hovered ? 0.6 : 0
    }

    HoverHandler {
        id: pointer
        cursorShape: Qt.PointingHandCursor
    }

    // A button answers the left button only: with a hover handler inside it, the other buttons
    // would press it too. This takes them and does nothing.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton | Qt.MiddleButton
    }
}
