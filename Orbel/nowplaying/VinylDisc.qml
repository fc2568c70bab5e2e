import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Orbel

// The turning record alone, in the style `vinyl`, filling its square. A photograph or a record
// made from the cover turns as a whole; a cassette stays put and turns its reels. A faint sheen
// that does not turn lies over records. The turning comes from `spin`: the record asks it to
// speed up while `playing` (and the app's "reduceMotion" setting is off) and to come to rest
// otherwise, and it is redrawn every frame only while the spin is moving and the record is on
// screen in a shown window.
Item {
    id: disc

    property var vinyl: VinylStyle.named("classic")
    property url cover
    property string provider          // wire value; "" for none
    property bool playing: false
    property Spin spin: null
    property bool shadow: true

    readonly property bool reduceMotion: Settings.reduceMotion
    readonly property bool turns: playing && !reduceMotion
    readonly property string kind: vinyl ? vinyl.kind : "image"
    readonly property bool isCassette: kind === "cassette"
    readonly property bool onScreen: visible && Window.window !== null
                                     && Window.visibility !== Window.Hidden
                                     && Window.visibility !== Window.Minimized

    // The angle drawn now; moved every frame while the spin turns, read once when it stops.
    property real angle: 0

    implicitWidth: 232
    implicitHeight: 232

    function refreshAngle() {
        angle = spin ? spin.angleNow() : 0
    }

    onTurnsChanged: if (spin) spin.retarget(turns)
    onSpinChanged: refreshAngle()
    Component.onCompleted: {
        if (spin)
            spin.retarget(turns)
        refreshAngle()
    }

    Connections {
        target: disc.spin
        function onMovingChanged() { disc.refreshAngle() }
        function onChangedAtChanged() { disc.refreshAngle() }
    }

    FrameAnimation {
        objectName: "frames"
        running: disc.spin !== null && disc.spin.moving && disc.onScreen
        onTriggered: disc.angle = disc.spin.angleNow()
    }

    // The shadow of the clipped whole: a soft disc under a record, the cassette's own outline under
    // a cassette. Its shape never turns, so it is drawn once.
    Item {
        id: shadowShape
        anchors.fill: parent
        visible: false
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: !disc.isCassette
            color: "black"
        }
        Loader {
            anchors.fill: parent
            active: disc.isCassette
            sourceComponent: CassetteDisc { vinyl: disc.vinyl; angle: 0 }
        }
    }
    DropShadow {
        anchors.fill: parent
        visible: disc.shadow
        source: shadowShape
        cached: true
        transparentBorder: true
        horizontalOffset: 0
        verticalOffset: 16
        radius: 22
        samples: 45
        color: Qt.rgba(0, 0, 0, 0.45)
    }
    Item {
        id: face
        objectName: "face"
        anchors.fill: parent
        rotation: disc.isCassette ? 0 : disc.angle
        clip: disc.isCassette
        // Records are cut to a circle once, into a layer that then only turns.
        layer.enabled: !disc.isCassette
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: face.width
                height: face.height
                radius: width / 2
            }
        }

        Loader {
            anchors.fill: parent
            active: disc.kind === "image"
            sourceComponent: PhotoDisc { vinyl: disc.vinyl; cover: disc.cover; provider: disc.provider }
        }
        Loader {
            anchors.fill: parent
            active: disc.kind === "artwork"
            sourceComponent: ArtworkDisc { cover: disc.cover; provider: disc.provider }
        }
        Loader {
            anchors.fill: parent
            active: disc.isCassette
            sourceComponent: CassetteDisc { vinyl: disc.vinyl; angle: disc.angle }
        }
    }

    RecordSheen {
        anchors.fill: parent
        visible: !disc.isCassette
    }
}
