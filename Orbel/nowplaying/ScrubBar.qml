import QtQuick
import Orbel

// A thin bar with a knob showing `fraction` (0 to 1). A press, and every move while it lasts,
// reports the fraction under the pointer with `scrubbed(fraction, false)`; the release reports
// it once more with `ended` true. The bar never moves itself: the caller passes the new
// fraction back. Hovering or dragging an enabled bar thickens it and shows the knob; only the
// pointer entering or leaving animates that change.
// A screen reader reads the bar as a slider (its name is the caller's) standing at `amount`
// between `minimumValue` and `maximumValue`, in the caller's units, and says `valueText`; its
// increase and decrease actions report `stepped(1)` and `stepped(-1)`, for the caller to move
// by a step, where a click would reach the bar.
Item {
    id: bar

    property real fraction: 0
    signal scrubbed(real fraction, bool ended)

    property real amount: fraction
    property real minimumValue: 0
    property real maximumValue: 1
    property string valueText
    signal stepped(int direction)
    // What the accessibility layer reads as the slider's value. Read-only: a screen reader's
    // request to set it would otherwise write over the caller's binding.
    readonly property real value: amount

    Accessible.role: Accessible.Slider
    Accessible.description: valueText
    Accessible.onIncreaseAction: if (PointerReach.reaches(bar)) bar.stepped(1)
    Accessible.onDecreaseAction: if (PointerReach.reaches(bar)) bar.stepped(-1)

    readonly property bool hovering: hover.hovered
    property bool dragging: false
    readonly property bool active: enabled && (hovering || dragging)
    // NaN and negative values draw as 0.
    readonly property real shownFraction: fraction > 0 ? Math.min(fraction, 1) : 0
    // 0 at rest, 1 active: the thickness and the knob's opacity follow it.
    property real level: 0
    readonly property real thickness: 3 + level

    implicitWidth: 200
    implicitHeight: 14
    height: 14

    function fractionAt(x) {
        const value = x / width
        if (isNaN(value) || value < 0)
            return 0
        return Math.min(value, 1)
    }
    function settle(animated) {
        // From the inputs themselves: `active` may not have caught up when their change handlers run.
        const target = enabled && (hover.hovered || dragging) ? 1 : 0
        levelAnimation.stop()
        if (animated) {
            levelAnimation.to = target
            levelAnimation.start()
        } else {
            level = target
        }
    }

    onHoveringChanged: settle(true)
    onDraggingChanged: settle(false)
    onEnabledChanged: settle(false)

    NumberAnimation {
        id: levelAnimation
        target: bar
        property: "level"
        duration: 120
        easing.type: Easing.OutQuad
    }

    Rectangle {
        objectName: "track"
        width: bar.width
        height: bar.thickness
        radius: height / 2
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.zinc200
    }
    Rectangle {
        objectName: "fill"
        width: Math.max(bar.shownFraction * bar.width, bar.thickness)
        height: bar.thickness
        radius: height / 2
        anchors.verticalCenter: parent.verticalCenter
        color: bar.enabled ? Theme.zinc900 : Theme.zinc400
    }
    Item {
        objectName: "knob"
        width: 10
        height: 10
        x: Math.max(0, Math.min(bar.shownFraction * bar.width - 5, bar.width - 10))
        anchors.verticalCenter: parent.verticalCenter
        opacity: bar.level
        visible: opacity > 0
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.15)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.surface
            border.color: Theme.zinc900
            border.width: 1.5
        }
    }

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        enabled: bar.enabled
        preventStealing: true
        onPressed: mouse => {
            bar.dragging = true
            bar.scrubbed(bar.fractionAt(mouse.x), false)
        }
        onPositionChanged: mouse => {
            if (pressed)
                bar.scrubbed(bar.fractionAt(mouse.x), false)
        }
        onReleased: mouse => {
            bar.dragging = false
            bar.scrubbed(bar.fractionAt(mouse.x), true)
        }
        // A drag the system takes away ends without a seek.
        onCanceled: bar.dragging = false
    }
}
