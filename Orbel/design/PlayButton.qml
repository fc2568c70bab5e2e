import QtQuick
import Orbel

// The round play button of a card, bound to one play source. It shows the rotating arrows while
// that source's tracks load, the equaliser while it plays (a pause symbol under the pointer),
// and the play symbol otherwise. A click asks the player to play the source from its start;
// the player pauses or resumes when the source is already current. Hidden, it takes no clicks
// (they reach what lies beneath) but is only out of sight for a screen reader, which still finds
// it, named after what it plays (`title`), and presses it. Reached with Tab, it shows itself with
// a ring around it, whatever `shown` says: the keyboard user sees where they are and what Space
// would play.
PlainPointerStyle {
    id: button
    property string source
    // What it plays, for its accessible name.
    property string title
    // Whether the button shows; hiding fades it out as it sinks 4 points.
    property bool shown: true
    property var player: App.player
    readonly property bool showing: shown || visualFocus

    readonly property bool current: !!player && player.source !== "" && player.source === source
    readonly property bool playing: current && player.isPlaying
    readonly property bool loading: !!player && player.loadingSource !== "" && player.loadingSource === source

    hoverEnabled: true
    containmentMask: showing ? null : nowhere
    Accessible.name: Tr.t(playing ? "Mettre en pause %@" : "Lire %@", [title])

    onClicked: if (player) player.playSource(source)

    // Contains no point: the hidden button's mask.
    Item {
        id: nowhere
    }

    contentItem: Item {
        objectName: "playFace"
        implicitWidth: 36
        implicitHeight: 36
        scale: button.hovered ? 1.05 : 1
        // The face fades rather than the button, which a screen reader would then take for gone.
        opacity: button.showing ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        transform: Translate {
            y: button.showing ? 0 : 4
            Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        }

        RoundedShadow {
            anchors.fill: disc
            radius: width / 2
            blur: 5
            offsetY: 3
            color: Qt.rgba(0, 0, 0, 0.25)
        }
        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.92)
        }
        // The keyboard's ring: dark on a white halo, so that it reads on light and dark covers.
        Rectangle {
            objectName: "focusRing"
            visible: button.visualFocus
            anchors.centerIn: parent
            width: parent.width + 10
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.white
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Theme.nearBlack
            }
        }

        SymbolIcon {
            id: arrows
            objectName: "arrows"
            anchors.centerIn: parent
            visible: button.loading
            name: "arrow.trianglehead.2.clockwise"
            size: 14
            color: Theme.nearBlack
            RotationAnimator on rotation {
                running: arrows.visible
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        SymbolIcon {
            anchors.centerIn: parent
            objectName: "pause"
            visible: !button.loading && button.playing && button.hovered
            name: "pause.fill"
            size: 13
            color: Theme.nearBlack
        }
        Equalizer {
            objectName: "equalizer"
            anchors.centerIn: parent
            visible: !button.loading && button.playing && !button.hovered
            playing: visible
            color: Theme.nearBlack
        }
        SymbolIcon {
            anchors.centerIn: parent
            objectName: "play"
            anchors.horizontalCenterOffset: 1
            visible: !button.loading && !button.playing
            name: "play.fill"
            size: 13
            color: Theme.nearBlack
        }
    }
}
