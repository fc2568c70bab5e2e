import QtQuick

// The bar and the times: the position over the track's length. While the track plays, both run
// on their own from the entry's date on (the bar a pixel at a time, the time each second), between
// entries and after the last one, and stop at the end; paused, they show the stored position.
// Drawn only for a track whose length is above 0.
Column {
    id: block
    property var entry
    // Seconds since 1970.
    property var clock: function() { return Date.now() / 1000 }
    property color primary: "black"
    property color secondary: "gray"

    readonly property real duration: entry.duration || 0
    readonly property bool playing: !!entry.playing
    // The position shown now.
    property real live: 0
    readonly property real fraction: duration > 0 ? Math.max(0, Math.min(1, live / duration)) : 0

    // Reads the entry itself: it runs when the entry changes, before bindings on it may have.
    function tick() {
        const length = entry.duration || 0
        if (!entry.playing) {
            ticker.stop()
            live = entry.position || 0
            return
        }
        const started = (entry.date || 0) - (entry.elapsed || 0)
        const t = Math.max(0, Math.min(length, clock() - started))
        live = t
        if (!visible || !(t < length)) {
            ticker.stop()
            return
        }
        // Wake for the next whole second (the time) or the bar's next pixel, whichever comes first.
        const perPixel = length / Math.max(1, track.width)
        const toSecond = Math.floor(t) + 1 - t
        const toPixel = perPixel - (t % perPixel)
        ticker.interval = Math.max(16, Math.ceil(Math.min(toSecond, toPixel, length - t) * 1000))
        ticker.restart()
    }
    onEntryChanged: tick()
    onVisibleChanged: tick()
    onWidthChanged: tick()
    Component.onCompleted: tick()

    Timer {
        id: ticker
        objectName: "ticker"
        repeat: false
        onTriggered: block.tick()
    }

    // Minutes and two-digit seconds; with `hours`, h:mm:ss from an hour on.
    function timeText(seconds, hours) {
        const whole = Math.max(0, Math.floor(seconds))
        const s = whole % 60
        const m = Math.floor(whole / 60)
        if (hours && m >= 60)
            return Math.floor(m / 60) + ":" + String(m % 60).padStart(2, "0") + ":" + String(s).padStart(2, "0")
        return m + ":" + String(s).padStart(2, "0")
    }

    spacing: 3

    Rectangle {
        id: track
        objectName: "progressTrack"
        width: block.width
        height: 4
        radius: 2
        color: Qt.rgba(block.primary.r, block.primary.g, block.primary.b, 0.15)
        Rectangle {
            objectName: "progressFill"
            width: parent.width * block.fraction
            height: parent.height
            radius: 2
            color: block.primary
        }
    }
    Item {
        width: block.width
        height: elapsedText.implicitHeight
        Text {
            id: elapsedText
            objectName: "elapsedText"
            anchors.left: parent.left
            text: block.timeText(block.live, block.playing)
            font.pixelSize: 11
            color: block.secondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "totalText"
            anchors.right: parent.right
            text: block.timeText(block.duration, false)
            font.pixelSize: 11
            color: block.secondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
