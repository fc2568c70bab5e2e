import QtQuick
import Orbel

// One line of text with a soft highlight band sweeping across it every 1.7 s, all shimmers in
// step (the phase comes from the wall clock). Still when either reduce-motion setting is on.
// The line is painted as one small item, so the moving band repaints only the line.
Item {
    id: shimmer
    property string text
    property color color: Theme.zinc900
    property var base: undefined          // a colour, or undefined for `color` at 0.55
    property real band: 60
    property alias font: baseText.font
    readonly property bool moving: !Theme.reduceMotion && visible
    property real phase: 0
    // Where the band's leading edge is, from the text's leading edge.
    readonly property real bandOffset: phase * (Math.min(baseText.implicitWidth, width) + band) - band

    implicitWidth: baseText.implicitWidth
    implicitHeight: baseText.implicitHeight
    Accessible.name: text

    function phaseAt(ms) {
        // Seconds since 1 January 2001, so the sweep lines up with every other shimmer.
        const t = ms / 1000 - 978307200
        const cycles = t / 1.7
        return cycles - Math.floor(cycles)
    }

    // Measures the line; the painter below draws it.
    Text {
        id: baseText
        visible: false
        width: shimmer.width
        text: shimmer.text
        maximumLineCount: 1
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
    }

    ShimmerPainter {
        width: shimmer.width
        height: baseText.height
        text: shimmer.text
        font: baseText.font
        baseColor: shimmer.base !== undefined ? shimmer.base : Qt.alpha(shimmer.color, 0.55)
        color: shimmer.color
        band: shimmer.band
        bandOffset: shimmer.bandOffset
        showBand: shimmer.moving
    }

    FrameAnimation {
        running: shimmer.moving
        onTriggered: shimmer.phase = shimmer.phaseAt(Date.now())
    }
}
