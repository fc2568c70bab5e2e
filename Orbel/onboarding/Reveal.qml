import QtQuick
import Orbel

// One part of a step that glides into place a moment after the step shows: hidden, 24 points
// right and 36 points low at first, then in place over 0.9 s, the parts of a step one after the
// other by `index`. With reduce motion it is in place at once. It holds one item, sized to it.
Item {
    id: reveal
    property real index: 0
    default property Item content
    property bool shown: false

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0
    children: content ? [content] : []
    onContentChanged: if (content) {
        content.width = Qt.binding(() => reveal.width)
        content.height = Qt.binding(() => reveal.height)
    }

    opacity: shown ? 1 : 0
    transform: Translate {
        id: shift
        x: reveal.shown ? 0 : 24
        y: reveal.shown ? 0 : 36
        Behavior on x { enabled: !Theme.reduceMotion; NumberAnimation { duration: 900; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }
        Behavior on y { enabled: !Theme.reduceMotion; NumberAnimation { duration: 900; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }
    }
    Behavior on opacity { enabled: !Theme.reduceMotion; NumberAnimation { duration: 900; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }

    // Owned by this part, so nothing fires for a step that is gone.
    Timer {
        id: delay
        interval: Onboarding.revealDelay(reveal.index) * 1000
        onTriggered: reveal.shown = true
    }

    Component.onCompleted: {
        if (Theme.reduceMotion)
            shown = true
        else
            delay.start()
    }
}
