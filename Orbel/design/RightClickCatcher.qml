import QtQuick

// Reports where a right-click lands, in the coordinates of the item it covers. Only the right
// button's press is taken: left clicks, hover and scrolling reach what lies beneath.
MouseArea {
    id: catcher
    signal caught(point point)

    acceptedButtons: Qt.RightButton
    hoverEnabled: false
    onPressed: mouse => catcher.caught(Qt.point(mouse.x, mouse.y))
}
