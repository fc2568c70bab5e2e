import QtQuick
import Orbel

// The full-screen lyrics' scrubber, white on the dark backdrop: a bar filled to the track's
// progress, and the elapsed and remaining times. Dragging anywhere on the bar moves only the bar
// and the times; the player seeks once, where the drag ends. Without a current track it ignores
// drags, and both times read zero. `k` scales it. A screen reader reads the bar as a slider of
// the position and steps it a few seconds at a time, where a click would reach it.
Column {
    id: scrubber
    property real k: 1
    property var player: App.player
    // The position (seconds) under the pointer while a drag runs, else undefined.
    property var scrubbing: undefined

    readonly property bool hasTrack: !!player && player.hasCurrent
    readonly property real duration: hasTrack ? Math.max(player.duration, 0) : 0
    // Never below a second, so that the fraction is always defined.
    readonly property real total: Math.max(1, duration)
    readonly property real value: scrubbing !== undefined ? scrubbing : (player ? player.position : 0)
    readonly property real fraction: Math.min(value / total, 1)

    spacing: 6

    Item {
        id: bar
        objectName: "scrubberBar"
        width: parent.width
        height: 16 * scrubber.k
        enabled: scrubber.hasTrack

        // The slider a screen reader reads: seconds from 0 to the track's length. The value is
        // read-only, so that a screen reader cannot write over it.
        readonly property real value: scrubber.value
        readonly property real minimumValue: 0
        readonly property real maximumValue: scrubber.duration
        Accessible.role: Accessible.Slider
        Accessible.name: Tr.t("Position")
        Accessible.description: Tr.t("%@ sur %@", [Format.formatDuration(scrubber.value), Format.formatDuration(scrubber.duration)])
        Accessible.onIncreaseAction: if (PointerReach.reaches(bar)) bar.step(1)
        Accessible.onDecreaseAction: if (PointerReach.reaches(bar)) bar.step(-1)
        function step(direction) {
            scrubber.player.seekTo(Math.max(0, Math.min(scrubber.value + 5 * direction, scrubber.duration)))
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 5 * scrubber.k
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.22)
        }
        Rectangle {
            objectName: "scrubberFill"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(5 * scrubber.k, bar.width * scrubber.fraction)
            height: 5 * scrubber.k
            radius: height / 2
            color: "white"
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            function at(x) { return scrubber.total * Math.max(0, Math.min(1, x / bar.width)) }
            onPressed: (mouse) => scrubber.scrubbing = at(mouse.x)
            onPositionChanged: (mouse) => scrubber.scrubbing = at(mouse.x)
            onReleased: (mouse) => {
                scrubber.player.seekTo(at(mouse.x))
                scrubber.scrubbing = undefined
            }
            onCanceled: scrubber.scrubbing = undefined
        }
    }

    Item {
        width: parent.width
        height: elapsed.implicitHeight
        Text {
            id: elapsed
            objectName: "scrubberElapsed"
            text: Format.formatDuration(scrubber.value)
            font.family: Theme.fontFamily
            font.pixelSize: 12 * scrubber.k
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.55)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "scrubberRemaining"
            anchors.right: parent.right
            // What is left of the track itself: none is left of a track of no length, or of none.
            text: "-" + Format.formatDuration(Math.max(scrubber.duration - scrubber.value, 0))
            font: elapsed.font
            color: elapsed.color
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
