import QtQuick
import QtQuick.Window
import Orbel

// The turning record alone, in the style `vinyl`, filling its square. A photograph or a record
// made from the cover turns as a whole; a cassette stays put and turns its reels. A faint sheen
// that does not turn lies over records. The turning comes from `spin`: the record asks it to
// speed up while `playing` (and the app's "reduceMotion" setting is off) and to come to rest
// otherwise, and it is redrawn every frame only while the spin is moving and the record is on
// screen in a shown window.
//
// What turns is one prepared image of the whole face (photograph, label and cover, or the
// cover-made record), so a frame only turns it; the shadow under it, the sheen and the grooves
// over it are prepared images that do not move. A record whose photograph looks the same at every
// angle outside its label (`vinyl.plain`) keeps its face still and turns only the face's middle:
// the label and the smooth ring around it, a fraction of the pixels to draw again each frame.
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
    readonly property bool plain: kind === "image" && vinyl.plain
    readonly property bool onScreen: visible && Window.window !== null
                                     && Window.visibility !== Window.Hidden
                                     && Window.visibility !== Window.Minimized

    // The angle drawn now; moved every frame while the spin turns, read once when it stops.
    readonly property real angle: frames.angle

    implicitWidth: 232
    implicitHeight: 232

    onTurnsChanged: if (spin) spin.retarget(turns)
    Component.onCompleted: if (spin) spin.retarget(turns)

    SpinFrames {
        id: frames
        objectName: "frames"
        spin: disc.spin
        running: disc.spin !== null && disc.spin.moving && disc.onScreen
    }

    // The shadow under a record: black at 45 %, blurred, 16 points down. Like every prepared image
    // here, it keeps showing while one for a new size is made.
    HeldImage {
        objectName: "recordShadow"
        readonly property real margin: NowPlayingImages.discShadowMargin
        visible: disc.shadow && !disc.isCassette
        x: -margin
        y: -margin + 16
        width: disc.width + 2 * margin
        height: width
        picture: "shadow"
        source: visible && disc.width > 0 ? NowPlayingImages.discShadow(disc.width) : ""
        sourceSize: Qt.size(width, height)
    }
    // Under a cassette, the shadow of its own outline.
    Loader {
        anchors.fill: parent
        active: disc.shadow && disc.isCassette
        sourceComponent: CassetteShadow { vinyl: disc.vinyl }
    }

    // The face, turned as a whole for a record: one prepared image. Without its cover (while it
    // loads, or when it cannot be had) it shows the label's gradient instead. A cassette stays
    // put, cut to its square, and turns its reels.
    // The record is round and turns about its centre, so it never leaves the square: cut to the
    // square, a frame repaints the square, not the larger box around the turned square (up to
    // twice its area, 1.6 times on average).
    Item {
        objectName: "faceSquare"
        anchors.fill: parent
        clip: true
        Item {
            id: face
            objectName: "face"
            anchors.fill: parent
            rotation: disc.isCassette || disc.plain ? 0 : disc.angle

            readonly property string styleId: disc.vinyl ? disc.vinyl.id : "classic"
            readonly property real side: disc.width
            readonly property bool record: !disc.isCassette && side > 0
            RecordFace {
                anchors.fill: parent
                visible: face.record
                styleId: face.styleId
                provider: disc.provider
                cover: disc.cover
                side: face.record ? face.side : 0
            }
            // A style whose photograph is missing shows a plain disc in its place.
            SymbolIcon {
                visible: disc.kind === "image" && VinylStyle.image(disc.vinyl.file).toString() === ""
                anchors.fill: parent
                size: parent.width
                name: "circle.fill"
                color: Theme.zinc900
            }
            Loader {
                anchors.fill: parent
                active: disc.isCassette
                sourceComponent: CassetteDisc { vinyl: disc.vinyl; angle: disc.angle }
            }
        }
        // The turning middle of a plain record (`vinyl.middle`). Its side keeps the parity of the
        // record's, centring it on whole pixels; cut to its own square, a frame repaints that
        // square alone.
        Loader {
            objectName: "middleSquare"
            active: disc.plain && face.record
            readonly property real side: face.side - 2 * Math.round(face.side * (1 - disc.vinyl.middle) / 2)
            anchors.centerIn: parent
            width: side
            height: side
            clip: true
            sourceComponent: RecordFace {
                objectName: "middle"
                rotation: disc.angle
                styleId: face.styleId
                provider: disc.provider
                cover: disc.cover
                // Nothing is asked for before the loader gives it its width.
                side: width > 0 ? face.side : 0
                middle: width
            }
        }
    }

    // The grooves of the cover-made record, rings about its centre, so they need not turn. They
    // are fainter on a lighter cover: from 0.48 (lightness 0.25 or below, or not yet measured)
    // down to 0.32 (0.9 or above), easing over 0.5 s when the measure arrives.
    Loader {
        anchors.fill: parent
        active: disc.kind === "artwork"
        sourceComponent: HeldImage {
            id: grooves
            objectName: "grooves"
            readonly property var lightness: probe.lightness
            picture: "grooves"
            source: disc.width > 0 ? NowPlayingImages.grooves(disc.width) : ""
            sourceSize: Qt.size(width, height)
            opacity: {
                if (lightness === undefined || lightness === null)
                    return 0.48
                const a = Math.min(Math.max((lightness - 0.25) / 0.65, 0), 1)
                return 0.48 - 0.16 * a * a * (3 - 2 * a)
            }
            Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
            CoverLightness {
                id: probe
                url: disc.cover
            }
        }
    }

    HeldImage {
        objectName: "sheen"
        anchors.fill: parent
        visible: !disc.isCassette
        picture: "sheen"
        source: visible && disc.width > 0 ? NowPlayingImages.sheen(disc.width) : ""
        sourceSize: Qt.size(width, height)
    }
}
