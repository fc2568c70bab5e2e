import QtQuick
import Orbel

// A small check mark (white unless told) that draws itself in from its start when it appears.
Canvas {
    id: tick
    // How much of the mark is drawn, 0 to 1.
    property real drawn: 0
    property color color: "white"
    // The mark's points in a 24-point design square.
    readonly property var points: [[5, 12.5], [10, 17.5], [19, 7]]

    width: 16
    height: 16
    Accessible.ignored: true

    NumberAnimation on drawn {
        from: 0
        to: 1
        duration: 400
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.65, 0, 0.35, 1, 1, 1]
    }
    onDrawnChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const scale = width / 24
        const segments = []
        let total = 0
        for (let i = 1; i < points.length; ++i) {
            const dx = points[i][0] - points[i - 1][0]
            const dy = points[i][1] - points[i - 1][1]
            const length = Math.sqrt(dx * dx + dy * dy)
            segments.push(length)
            total += length
        }
        let left = total * Math.max(0, Math.min(1, drawn))
        if (left <= 0)
            return
        ctx.strokeStyle = tick.color
        ctx.lineWidth = 2.4
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.miterLimit = 10
        ctx.beginPath()
        ctx.moveTo(points[0][0] * scale, points[0][1] * scale)
        for (let i = 1; i < points.length && left > 0; ++i) {
            const part = Math.min(1, left / segments[i - 1])
            const x = points[i - 1][0] + (points[i][0] - points[i - 1][0]) * part
            const y = points[i - 1][1] + (points[i][1] - points[i - 1][1]) * part
            ctx.lineTo(x * scale, y * scale)
            left -= segments[i - 1]
        }
        ctx.stroke()
    }
}
