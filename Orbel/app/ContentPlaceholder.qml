import QtQuick
import Orbel

// Stands in for a view that is not part of the application yet.
Rectangle {
    property string title: "Orbel"
    color: Theme.canvas
    Text {
        anchors.centerIn: parent
        text: parent.title
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Theme.zinc500
    }
}
