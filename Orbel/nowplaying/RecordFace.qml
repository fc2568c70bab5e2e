import QtQuick
import Orbel

// A record's face, prepared by NowPlayingImages: the face without its cover shows until the one
// with the cover is ready, so a new cover never leaves a hole. With `middle` above 0 only the
// face's middle is drawn, `middle` points wide. Nothing is asked for while `side` is 0.
Item {
    id: recordFace
    property string styleId
    property string provider
    property url cover
    property real side
    property real middle: 0
    readonly property real drawn: middle > 0 ? middle : side

    HeldImage {
        anchors.fill: parent
        visible: !covered.ready
        picture: recordFace.styleId + " " + recordFace.provider
        source: recordFace.side > 0
            ? NowPlayingImages.faceMiddle(recordFace.styleId, "", recordFace.provider, recordFace.side, recordFace.middle) : ""
        sourceSize: Qt.size(recordFace.drawn, recordFace.drawn)
    }
    HeldImage {
        id: covered
        anchors.fill: parent
        picture: recordFace.styleId + " " + recordFace.provider + " " + recordFace.cover
        source: recordFace.side > 0 && recordFace.cover.toString() !== ""
            ? NowPlayingImages.faceMiddle(recordFace.styleId, recordFace.cover, recordFace.provider, recordFace.side, recordFace.middle) : ""
        sourceSize: Qt.size(recordFace.drawn, recordFace.drawn)
    }
}
