import QtQuick
import Orbel

// A grey placeholder bar crossed by the skeleton's shared shimmer. `originX` is the bar's left
// edge in the skeleton's coordinates, so every bar shows its part of one sweep.
Rectangle {
    id: bar
    property real barWidth: 100
    property real barHeight: 10
    property real barRadius: 5
    property real phase: 0
    property real span: 0
    property real originX: 0

    readonly property real band: Math.max(120, 0.35 * span)

    implicitWidth: barWidth
    implicitHeight: barHeight
    radius: barRadius
    color: Theme.zinc[200]
    clip: true

    Rectangle {
        width: bar.band
        height: bar.height
        x: bar.phase * (bar.span + bar.band) - bar.band - bar.originX
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.alpha(Theme.surface, 0.85) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
}
