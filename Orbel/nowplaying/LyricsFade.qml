import QtQuick
import QtQuick.Window
import Orbel

// Full-screen lyrics fade out towards the column's top and bottom edges: fully visible from 22 %
// to 78 % of the height, transparent at both ends. The column lies on the view's backdrop, so
// over each end lies an image of the backdrop under it that runs from opaque at the edge to clear
// 22 % in: over the lyrics it shows exactly what fading them would, and it is made once per cover
// and size rather than masking the lyrics every time they scroll.
Item {
    id: fade
    // The backdrop's cover, its size and where the column lies on it, in points.
    property url cover
    property size backdrop
    property point origin
    default property alias content: holder.data

    readonly property real band: 0.22 * height

    Item {
        id: holder
        anchors.fill: parent
    }

    Edge {
        objectName: "lyricsTopEdge"
        y: 0
        atTop: true
    }
    Edge {
        objectName: "lyricsBottomEdge"
        y: fade.height - fade.band
        atTop: false
    }

    component Edge: HeldImage {
        property bool atTop
        width: fade.width
        height: fade.band
        picture: fade.cover.toString()
        source: width > 0 && height > 0
            ? NowPlayingImages.lyricsEdge(fade.cover, fade.backdrop.width, fade.backdrop.height,
                                          fade.origin.x, fade.origin.y + y, width, height, atTop,
                                          Screen.devicePixelRatio)
            : ""
        sourceSize: Qt.size(width, height)
    }
}
