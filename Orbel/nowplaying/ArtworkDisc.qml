import QtQuick
import Qt5Compat.GraphicalEffects
import Orbel

// A record made from the cover itself: the cover over the service's gradient, fine concentric
// grooves, and the spindle hole. Lighter covers get fainter grooves: their opacity runs from 0.48
// (lightness 0.25 or below, or not yet measured) down to 0.32 (0.9 or above), easing over 0.5 s
// when the measure arrives.
Item {
    id: artwork
    property url cover
    property string provider

    // Undefined until the cover is measured, and when it cannot be.
    readonly property var lightness: probe.lightness
    readonly property real grooveOpacity: {
        if (lightness === undefined || lightness === null)
            return 0.48
        const a = Math.min(Math.max((lightness - 0.25) / 0.65, 0), 1)
        return 0.48 - 0.16 * a * a * (3 - 2 * a)
    }

    CoverLightness {
        id: probe
        url: artwork.cover
    }

    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.gradient(artwork.provider)[0] }
            GradientStop { position: 1; color: Theme.gradient(artwork.provider)[1] }
        }
    }
    Image {
        objectName: "artworkCover"
        anchors.fill: parent
        source: artwork.cover
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(Math.ceil(artwork.width * 2), Math.ceil(artwork.height * 2))
        visible: status === Image.Ready
        smooth: true
        mipmap: true
    }

    Canvas {
        id: grooves
        objectName: "grooves"
        anchors.fill: parent
        opacity: artwork.grooveOpacity
        renderTarget: Canvas.Image
        renderStrategy: Canvas.Immediate
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const cx = width / 2
            const cy = height / 2
            ctx.lineWidth = 0.55
            let dark = true
            for (let r = width / 2 - 2; r > 0.08 * width; r -= 2.2) {
                ctx.strokeStyle = dark ? Qt.rgba(0, 0, 0, 0.18) : Qt.rgba(1, 1, 1, 0.055)
                ctx.beginPath()
                ctx.arc(cx, cy, r, 0, 2 * Math.PI)
                ctx.stroke()
                dark = !dark
            }
        }
    }

    SpindleHole {
        anchors.centerIn: parent
        side: 9
        shade: 0.95
        shadowOpacity: 0.5
        shadowRadius: 1.5
    }
}
