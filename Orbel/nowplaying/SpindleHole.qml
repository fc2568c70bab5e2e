import QtQuick
import Qt5Compat.GraphicalEffects

// The spindle hole at a record's centre: a small near-white disc with a tight dark shadow.
Item {
    id: hole
    property real side: 8
    property real shade: 0.9            // the white's grey level
    property real shadowOpacity: 0.4
    property real shadowRadius: 1

    width: side
    height: side

    Rectangle {
        id: dot
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(hole.shade, hole.shade, hole.shade, 1)
        layer.enabled: true
        layer.effect: DropShadow {
            transparentBorder: true
            radius: hole.shadowRadius * 2
            samples: 1 + Math.ceil(hole.shadowRadius * 4)
            color: Qt.rgba(0, 0, 0, hole.shadowOpacity)
        }
    }
}
