import QtQuick

// An image prepared off the GUI thread that keeps showing the picture it has while the next one
// is made, when only its size changed (a window being resized): nothing blinks out meanwhile.
// When `picture` (what is shown, without the size) changes, the old picture goes at once, since
// it no longer shows the right thing. Only one of its two images is ever drawn.
Item {
    id: held
    property url source
    property size sourceSize
    // What `source` shows, apart from its size.
    property string picture
    property bool smooth: true
    readonly property bool ready: front.status === Image.Ready

    // The image drawn, and the one loading behind it.
    property Image front: first
    property Image back: second
    property string frontPicture

    function load() {
        if (held.picture !== held.frontPicture || front.status !== Image.Ready) {
            // Another picture, or none ready to hold: the front loads it directly.
            back.source = ""
            front.sourceSize = held.sourceSize
            front.source = held.source
            held.frontPicture = held.picture
            return
        }
        if (front.source === held.source && front.sourceSize === held.sourceSize)
            return
        back.sourceSize = held.sourceSize
        back.source = held.source
    }
    onSourceChanged: Qt.callLater(load)
    onSourceSizeChanged: Qt.callLater(load)
    onPictureChanged: Qt.callLater(load)
    Component.onCompleted: load()

    Connections {
        target: held.back
        function onStatusChanged() {
            if (held.back.status !== Image.Ready || held.back.source.toString() === "")
                return
            const shown = held.back
            held.back = held.front
            held.front = shown
            held.back.source = ""
        }
    }

    Image {
        id: first
        anchors.fill: parent
        visible: held.front === first && status === Image.Ready
        asynchronous: true
        smooth: held.smooth
    }
    Image {
        id: second
        anchors.fill: parent
        visible: held.front === second && status === Image.Ready
        asynchronous: true
        smooth: held.smooth
    }
}
