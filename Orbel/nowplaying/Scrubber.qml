import QtQuick
import Orbel

// The playback position: the bar follows the player, or the pointer while a drag lasts; the
// player seeks once, when the drag ends. Elapsed and remaining times under it; with nothing
// playing both read zero. A new track moves the bar to its progress with a short ease, as the
// rest of the panel changes with it.
Column {
    id: scrubber

    property var player: App.player
    // Seconds under the pointer during a drag, else undefined.
    property var scrubbing: undefined

    readonly property var current: player ? player.current : undefined
    readonly property bool hasTrack: current !== undefined && current !== null
    readonly property string trackId: hasTrack ? current.id : ""
    readonly property real duration: hasTrack ? Math.max(current.duration, 0) : 0
    // Never below a second, so that the fraction is always defined.
    readonly property real total: Math.max(duration, 1)
    readonly property real shown: scrubbing !== undefined ? scrubbing : (player ? player.position : 0)
    readonly property real fraction: Math.min(shown / total, 1)
    // What is left of the track itself: a track of no length (or none) has nothing left, rather
    // than the second the fraction counts it as.
    readonly property real remaining: Math.max(duration - shown, 0)

    // The fraction the bar draws: the fraction itself, except for a short ease from what was
    // drawn before when the track changes. The player moves its current track and its position
    // at different moments, so the ease blends towards the live fraction rather than a value
    // taken once, and starts from what was drawn before this turn's changes (`settled`, which
    // follows one turn behind).
    property real settled: 0
    property real easeFrom: 0
    property real easeProgress: 1
    readonly property real drawnFraction: easeProgress >= 1 ? fraction
        : easeFrom + (fraction - easeFrom) * easeProgress
    function settle() { settled = drawnFraction }
    onDrawnFractionChanged: Qt.callLater(settle)
    // What it shows when it is made is not a change.
    property bool made: false
    Component.onCompleted: {
        settled = drawnFraction
        made = true
    }
    onTrackIdChanged: {
        if (!made)
            return
        easeFrom = settled
        easeProgress = 0
        trackEase.restart()
    }
    NumberAnimation {
        id: trackEase
        target: scrubber
        property: "easeProgress"
        from: 0
        to: 1
        duration: 180
        easing.type: Easing.OutQuad
    }

    spacing: 6

    ScrubBar {
        objectName: "positionBar"
        width: scrubber.width
        fraction: scrubber.scrubbing !== undefined ? scrubber.fraction : scrubber.drawnFraction
        enabled: scrubber.hasTrack
        Accessible.name: Tr.t("Position")
        amount: scrubber.shown
        maximumValue: scrubber.duration
        valueText: Tr.t("%@ sur %@", [Format.formatDuration(scrubber.shown), Format.formatDuration(scrubber.duration)])
        // A screen reader's step seeks a few seconds at once.
        onStepped: direction => scrubber.player.seekTo(Math.max(0, Math.min(scrubber.shown + 5 * direction, scrubber.duration)))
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
        // Geist's figures are all of one width, so the times keep still as the seconds go by.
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
            font: elapsed.font
            color: elapsed.color
        }
    }
}
