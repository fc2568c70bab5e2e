import QtQuick
import QtQuick.Shapes
import Orbel

// A polyline given in the units of a `box`-sided square, scaled to this item's width (its height
// is not read), stroked with rounded ends. Fewer than two points draw nothing.
Shape {
    id: tick
    property real box: 24
    property var points: []
    property color strokeColor: "white"
    property real lineWidth: 1

    antialiasing: true
    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeColor: tick.strokeColor
        strokeWidth: tick.lineWidth
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        miterLimit: 10
        PathPolyline {
            path: Onboarding.polyline(tick.points, tick.box, tick.width)
        }
    }
}
