import QtQuick

// The bar and the times: the position this entry shows over the track's length. Drawn only for
// a track whose length is above 0.
Column {
    id: block
    property var entry
    property color primary: "black"
    property color secondary: "gray"

    readonly property real duration: entry.duration || 0
    readonly property real elapsed: entry.elapsed || 0
    readonly property real fraction: duration > 0 ? Math.max(0, Math.min(1, (entry.playing ? elapsed : entry.position) / duration)) : 0

    // Minutes and two-digit seconds; with `hours`, h:mm:ss from an hour on.
    function clock(seconds, hours) {
        const whole = Math.max(0, Math.floor(seconds))
        const s = whole % 60
        const m = Math.floor(whole / 60)
        if (hours && m >= 60)
            return Math.floor(m / 60) + ":" + String(m % 60).padStart(2, "0") + ":" + String(s).padStart(2, "0")
        return m + ":" + String(s).padStart(2, "0")
    }

    spacing: 3

    Rectangle {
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
            text: block.entry.playing ? block.clock(block.elapsed, true) : block.clock(block.entry.position, false)
            font.pixelSize: 11
            color: block.secondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "totalText"
            anchors.right: parent.right
            text: block.clock(block.duration, false)
            font.pixelSize: 11
            color: block.secondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
