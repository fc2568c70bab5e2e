import QtQuick
import Orbel

// A square cover from a URL, as large as fits the space given, rounded and outlined with a
// hairline. A grey note stands in while it loads, without a URL and when loading fails. The
// rounded image is prepared once per cover and size at the pixels shown (EffectImages), from the
// shared network cache.
Item {
    id: artwork
    property url url
    property real radius: 8

    implicitWidth: 40
    implicitHeight: 40

    Item {
        id: square
        readonly property real side: Math.min(artwork.width, artwork.height)
        width: side
        height: side
        anchors.centerIn: parent

        Rectangle {
            anchors.fill: parent
            radius: artwork.radius
            color: Theme.zinc[100]
            visible: image.status !== Image.Ready || image.opacity < 1
            SymbolIcon {
                anchors.centerIn: parent
                name: "music.note"
                size: 18
                color: Theme.zinc[300]
            }
        }

        Image {
            id: image
            anchors.fill: parent
            // Only the app's own images and web addresses: a file or any other scheme from an
            // answer gives no address and leaves the placeholder.
            source: EffectImages.rounded(artwork.url, square.side, square.side, artwork.radius)
            sourceSize: Qt.size(Math.ceil(square.side), Math.ceil(square.side))
            asynchronous: true
            opacity: status === Image.Ready ? 1 : 0
            visible: status === Image.Ready
            Behavior on opacity {
                NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: artwork.radius
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.05)
        }
    }
}
