import QtQuick
import Orbel

// The playback position: the bar follows the player, or the pointer while a drag lasts; the
// player seeks once, when the drag ends. Elapsed and remaining times under it; with nothing
// playing both read zero.
Column {
    id: scrubber

    property var player: App.player
    // Seconds under the pointer during a drag, else undefined.
    property var scrubbing: undefined

    readonly property var current: player ? player.current : undefined
    readonly property bool hasTrack: current !== undefined && current !== null
    readonly property real duration: hasTrack ? Math.max(current.duration, 0) : 0
    // Never below a second, so that the fraction is always defined.
    readonly property real total: Math.max(duration, 1)
    readonly property real shown: scrubbing !== undefined ? scrubbing : (player ? player.position : 0)
    // What is left of the track itself: a track of no length (or none) has nothing left, rather
    // than the second the fraction counts it as.
    readonly property real remaining: Math.max(duration - shown, 0)

    spacing: 6

    ScrubBar {
        objectName: "positionBar"
        width: scrubber.width
        fraction: Math.min(scrubber.shown / scrubber.total, 1)
        enabled: scrubber.hasTrack
        onScrubbed: (fraction, ended) => {
            if (ended) {
                scrubber.player.seekTo(fraction * scrubber.total)
                scrubber.scrubbing = undefined
            } else {
                scrubber.scrubbing = fraction * scrubber.total
            }
        }
        // A drag the system cancels leaves no position behind (a release seeks in the same turn).
        onDraggingChanged: if (!dragging) scrubber.scrubbing = undefined
    }

    Item {
        width: scrubber.width
        height: elapsed.implicitHeight
        Text {
            id: elapsed
            objectName: "elapsed"
            text: Format.formatDuration(scrubber.shown)
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.zinc500
        }
        Text {
            objectName: "remaining"
            anchors.right: parent.right
            text: "-" + Format.formatDuration(scrubber.remaining)
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.zinc500
        }
    }
}
