import QtQuick

// The widget: what the application plays on its record, in the small, medium or large layout.
// Everything comes from `entry` (the host's current timeline entry) and the size it is given; the
// placed widget's background choice sets the background and the colours of the texts and buttons.
Item {
    id: view
    property var entry: ({ hasState: false })
    property string family: "small"
    property bool systemDark: false   // the desktop's appearance
    // Seconds since 1970: the live bar and time follow it between entries.
    property var clock: function() { return Date.now() / 1000 }

    readonly property string layout: family === "medium" || family === "large" ? family : "small"
    readonly property bool dark: entry.background === "dark" || (entry.background !== "light" && systemDark)
    readonly property color backgroundColor: entry.background === "dark" ? Qt.rgba(0.11, 0.11, 0.11, 1)
        : entry.background === "light" ? "#ffffff"
        : (systemDark ? "#1c1c1e" : "#ffffff")
    readonly property color primary: dark ? "#ffffff" : "#000000"
    readonly property color secondary: dark ? Qt.rgba(0.92, 0.92, 0.96, 0.6) : Qt.rgba(0.24, 0.24, 0.26, 0.6)
    readonly property real d: Math.min(width, height) * (layout === "medium" ? 1.3 : 1.08)
    readonly property bool hasState: !!entry.hasState
    readonly property bool hasProgress: hasState && entry.duration > 0

    clip: true

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: view.backgroundColor
    }

    Disc {
        id: disc
        objectName: "disc"
        width: view.d
        height: view.d
        x: view.layout === "medium" ? -0.34 * view.d : (view.width - view.d) / 2
        y: view.layout === "medium" ? (view.height - view.d) / 2
            : view.layout === "large" ? view.height / 2 - view.d : -view.d / 2
        face: view.entry.face || ""
        angle: view.entry.angle || 0
        turn: view.entry.turn === null ? undefined : view.entry.turn
        spins: !!view.entry.spins
    }

    // Small: the titles and the play button along the bottom, under the half record.
    Item {
        visible: view.layout === "small"
        anchors.fill: parent
        anchors.margins: 16
        Titles {
            anchors.left: parent.left
            anchors.right: smallPlay.visible ? smallPlay.left : parent.right
            anchors.rightMargin: smallPlay.visible ? 6 : 0
            anchors.bottom: parent.bottom
            entry: view.entry
            titleSize: 15
            artistSize: 12
            primary: view.primary
            secondary: view.secondary
        }
        PlayButton {
            id: smallPlay
            visible: view.hasState
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            size: 34
            playing: !!view.entry.playing
            primary: view.primary
            background: view.backgroundColor
        }
    }

    // Medium: a column right of the record, centred vertically.
    Column {
        visible: view.layout === "medium"
        x: 14 + 0.66 * view.d
        width: view.width - x - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Item {
            width: parent.width
            height: mediumTitles.height + 6
            Titles {
                id: mediumTitles
                width: parent.width
                entry: view.entry
                titleSize: 17
                artistSize: 15
                primary: view.primary
                secondary: view.secondary
            }
        }
        ProgressBlock {
            visible: view.hasProgress
            width: parent.width
            entry: view.entry
            clock: view.clock
            primary: view.primary
            secondary: view.secondary
        }
        Controls {
            visible: view.hasState
            width: parent.width
            size: 36
            entry: view.entry
            primary: view.primary
            background: view.backgroundColor
        }
    }

    // Large: a centred column at the bottom, under the record.
    Column {
        visible: view.layout === "large"
        x: 16
        width: view.width - 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 12
        Titles {
            width: parent.width
            entry: view.entry
            titleSize: 20
            artistSize: 15
            alignment: Text.AlignHCenter
            primary: view.primary
            secondary: view.secondary
        }
        ProgressBlock {
            visible: view.hasProgress
            width: parent.width
            entry: view.entry
            clock: view.clock
            primary: view.primary
            secondary: view.secondary
        }
        Controls {
            visible: view.hasState
            width: parent.width
            size: 50
            modes: true
            entry: view.entry
            primary: view.primary
            background: view.backgroundColor
        }
    }
}
