import QtQuick

// The light lying across a record: a circle swept by an angular gradient that starts at 35°
// (clockwise from the right) and goes once round, with two faint white bands. It does not turn
// with the record and takes no clicks. White over a colour lightens it exactly as a screen blend
// would, so plain blending draws it.
Canvas {
    id: sheen
    objectName: "sheen"
    renderTarget: Canvas.Image
    renderStrategy: Canvas.Immediate

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const side = Math.min(width, height)
        if (side <= 0)
            return
        const cx = width / 2
        const cy = height / 2
        // The canvas sweeps its gradient counter-clockwise from its start angle, so the design's
        // clockwise sweep from 35° runs here from −35° with the stops in reverse order.
        const gradient = ctx.createConicalGradient(cx, cy, -35 * Math.PI / 180)
        const white = Qt.rgba(1, 1, 1, 0.09)
        const clear = Qt.rgba(1, 1, 1, 0)
        const stops = [clear, white, clear, clear, white, clear, clear]
        for (let i = 0; i < stops.length; ++i)
            gradient.addColorStop(1 - i / (stops.length - 1), stops[i])
        ctx.fillStyle = gradient
        ctx.beginPath()
        ctx.arc(cx, cy, side / 2, 0, 2 * Math.PI)
        ctx.fill()
    }
}
