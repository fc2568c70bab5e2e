import QtQuick
import QtQuick.Templates as T
import Orbel

// A button drawn by its caller (contentItem) that shrinks a little while pressed and shows the
// pointing hand; no background and no disabled look of its own.
T.AbstractButton {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: null
    hoverEnabled: true

    // The label's scale, eased; the label turns about its centre.
    property real pressScale: down ? 0.95 : 1
    Behavior on pressScale { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }
    Binding {
        target: control.contentItem
        property: "scale"
        value: control.pressScale
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    // A button answers the left button only: with a hover handler inside it, the other buttons
    // would press it too (a right click on the play button played or paused). This takes them and
    // does nothing.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton | Qt.MiddleButton
    }
}
