import QtQuick
import Orbel

// A polyline given in the units of a `box`-sided square, scaled to this item's width (its height
// is not read), stroked with rounded ends. Fewer than two points draw nothing.
Item {
    id: tick
    property real box: 24
    property var points: []
    property color strokeColor: "white"
    property real lineWidth: 1

    StrokedPath {
        anchors.fill: parent
        color: tick.strokeColor
        lineWidth: tick.lineWidth
        points: Onboarding.polyline(tick.points, tick.box, tick.width)
    }
}
