import QtQuick
import Orbel

// The face of a "more" button: an ellipsis, darker and on a rounded zinc highlight while the
// pointer is over it. Only a face: the button around it owns the click.
Item {
    id: label
    property real size: 40
    readonly property bool hovering: pointer.hovered

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "hoverFill"
        anchors.fill: parent
        radius: 10
        color: label.hovering ? Qt.alpha(Theme.zinc[200], 0.7) : "transparent"
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: "ellipsis"
        size: 14
        color: label.hovering ? Theme.zinc900 : Theme.zinc[600]
    }
    HoverHandler {
        id: pointer
        cursorShape: Qt.PointingHandCursor
    }
}
