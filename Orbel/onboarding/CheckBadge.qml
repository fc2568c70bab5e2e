import QtQuick
import Orbel

// The sign that something is done: a green disc with a white tick, `size` points across.
Rectangle {
    id: badge
    property real size: 24

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: "#22C55E"
    Accessible.ignored: true

    TickShape {
        objectName: "tick"
        anchors.fill: parent
        box: 24
        points: Onboarding.badgeTick()
        lineWidth: Onboarding.tickStrokeWidth(badge.size)
    }
}
