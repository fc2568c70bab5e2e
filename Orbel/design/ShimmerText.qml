import QtQuick
import Qt5Compat.GraphicalEffects
import Orbel

// One line of text with a soft highlight band sweeping across it every 1.7 s, all shimmers in
// step (the phase comes from the wall clock). Still when either reduce-motion setting is on.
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

    Text {
        id: baseText
        width: shimmer.width
        text: shimmer.text
        color: shimmer.base !== undefined ? shimmer.base : Qt.alpha(shimmer.color, 0.55)
        maximumLineCount: 1
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
    }

    Text {
        id: highlight
        visible: false
        width: baseText.width
        height: baseText.height
        text: shimmer.text
        font: baseText.font
        color: shimmer.color
        maximumLineCount: 1
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    Item {
        id: bandMask
        visible: false
        width: baseText.width
        height: baseText.height
        Rectangle {
            x: shimmer.bandOffset
            width: shimmer.band
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: "black" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    OpacityMask {
        visible: shimmer.moving
        width: baseText.width
        height: baseText.height
        source: highlight
        maskSource: bandMask
    }

    FrameAnimation {
        running: shimmer.moving
        onTriggered: shimmer.phase = shimmer.phaseAt(Date.now())
    }
}
