import QtQuick
import Orbel

// What plays, as a record on a turntable: the record of style `vinyl` turning on the shared platter
// (Spin.shared, so every turntable shows the same angle) and the tonearm following the track's
// progress, −90° (resting beside the record) while nothing plays. A cassette style shows the
// cassette alone, with turning reels and no tonearm. The view keeps its own shape (320 : 272, or the
// cassette's) and fits it, centred, into the space it is given.
Item {
    id: turntable

    property bool playing: false
    // When set (true or false), whether the record turns instead of `playing`.
    property var spinning: undefined
    property real progress: 0
    property url cover
    property string provider
    property var vinyl: VinylStyle.named("classic")

    readonly property bool isCassette: vinyl && vinyl.kind === "cassette"
    readonly property real aspect: isCassette ? vinyl.width / (vinyl.height * 0.86) : 320 / 272
    readonly property bool turns: spinning === undefined || spinning === null ? playing : Boolean(spinning)
    readonly property real armAngle: TurntableGeometry.tonearmAngle(playing, progress)
    // The deck's width and its design scale.
    readonly property real deckWidth: Math.max(0, Math.min(width, height * aspect))
    readonly property real s: deckWidth / 320

    implicitWidth: 320
    implicitHeight: width > 0 ? width / aspect : 320 / aspect

    Item {
        id: deck
        objectName: "deck"
        width: turntable.deckWidth
        height: width / turntable.aspect
        anchors.centerIn: parent

        VinylDisc {
            id: disc
            readonly property real side: turntable.isCassette
                ? 2 * turntable.vinyl.r * (0.86 * deck.width) / turntable.vinyl.width
                : 232 * turntable.s
            width: side
            height: side
            x: turntable.isCassette ? (deck.width - side) / 2 : 44 * turntable.s
            y: turntable.isCassette ? (deck.height - side) / 2 : 20 * turntable.s
            vinyl: turntable.vinyl
            cover: turntable.cover
            provider: turntable.provider
            playing: turntable.turns
            spin: Spin.shared
            shadow: true
        }

        Loader {
            objectName: "tonearm"
            active: !turntable.isCassette
            sourceComponent: Tonearm {
                unit: turntable.s
                angle: turntable.armAngle
            }
        }
    }
}
