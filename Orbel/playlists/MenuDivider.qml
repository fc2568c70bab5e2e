import QtQuick
import Orbel

// The line between groups of menu rows, with 4 points of room above and below.
Item {
    width: parent ? parent.width : 228
    implicitHeight: 9
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        width: parent.width - 20
        height: 1
        color: Theme.zinc200
    }
}
