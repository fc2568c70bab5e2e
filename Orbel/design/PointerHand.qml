import QtQuick

// What every button drawn by its caller has over its whole area: the pointing hand while the
// button is enabled, and the right and middle buttons taken and left unanswered (with a hover
// handler inside it, they would press the button too).
Item {
    anchors.fill: parent

    HoverHandler {
        cursorShape: parent.parent && parent.parent.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton | Qt.MiddleButton
    }
}
