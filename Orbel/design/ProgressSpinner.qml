import QtQuick
import Orbel

// The indeterminate progress indicator: a three-quarter ring turning once a second, only while
// it is visible.
Item {
    id: spinner
    property real size: 16
    property color color: Theme.zinc500
    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.Indicator
    Accessible.name: "…"

    // Painted once; only its rotation changes.
    StrokedPath {
        id: ring
        anchors.fill: parent
        color: spinner.color
        lineWidth: Math.max(1.5, spinner.size / 9)
        arcRadius: spinner.size / 2 - 1.5
        startAngle: 0
        sweepAngle: 270
        RotationAnimation on rotation {
            running: spinner.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
