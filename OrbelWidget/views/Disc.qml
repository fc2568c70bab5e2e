import QtQuick
import QtQuick.Window

// The record: its face (the cover as the label of the style's vinyl picture, or as the whole
// record with grooves, cut to a circle) is one picture the image provider draws once per timeline
// and size, and the only thing that moves. A new `turn` while `spins` turns the face a quarter turn
// into its `angle` in one second, so entries a second apart turn the record steadily; otherwise
// the face is simply set to its angle. The shadow under it and the sheen over it do not turn.
Item {
    id: disc
    property string face      // the face's address without its size ("image://widget/face/<key>"), "" when none
    property real angle: 0
    property var turn         // a number while playing, undefined when still
    property bool spins: false

    // Where the provider's shadow picture lies around the disc (WidgetImages::shadowMargin and
    // shadowOffset): 14 points wider on each side, 6 points down.
    readonly property real shadowMargin: 14
    readonly property real shadowOffset: 6

    readonly property real s: width
    readonly property real ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property string sizeId: s > 0 ? s.toFixed(2) + "/" + ratio : ""
    // The face shown; a new one takes its place once it is drawn, so the record never blinks.
    property string shownFace
    property var shownTurn

    function place() {
        const newFace = turn !== shownTurn
        shownTurn = turn
        if (newFace && turn !== undefined && spins) {
            turning.stop()
            turning.from = angle - 90
            turning.to = angle
            turning.start()
        } else if (newFace || !turning.running || angle !== turning.to) {
            // A still face, or one that arrives without turning (the first entry of a timeline,
            // after a seek or a track change): at its angle at once, even in the middle of a turn.
            turning.stop()
            faceImage.rotation = angle
        }
    }
    onTurnChanged: Qt.callLater(place)
    onAngleChanged: Qt.callLater(place)
    onSpinsChanged: Qt.callLater(place)
    Component.onCompleted: place()

    NumberAnimation {
        id: turning
        objectName: "turning"
        target: faceImage
        property: "rotation"
        duration: 1000
        easing.type: Easing.Linear
    }

    Image {
        objectName: "discShadow"
        x: -disc.shadowMargin
        y: -disc.shadowMargin + disc.shadowOffset
        width: disc.s + 2 * disc.shadowMargin
        height: width
        source: disc.sizeId !== "" ? "image://widget/shadow/" + disc.sizeId : ""
        asynchronous: true
        smooth: true
    }

    // Draws the next face off the window's thread; the shown one then finds it ready.
    Image {
        id: nextFace
        visible: false
        source: disc.face !== "" && disc.sizeId !== "" ? disc.face + "/" + disc.sizeId : ""
        asynchronous: true
        onStatusChanged: if (status === Image.Ready) disc.shownFace = source
    }
    Image {
        id: faceImage
        objectName: "face"
        anchors.fill: parent
        source: disc.shownFace
        smooth: true
    }

    Image {
        objectName: "sheen"
        anchors.fill: parent
        source: disc.sizeId !== "" ? "image://widget/sheen/" + disc.sizeId : ""
        asynchronous: true
        smooth: true
    }
}
