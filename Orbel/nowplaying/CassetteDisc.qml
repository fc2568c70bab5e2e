import QtQuick
import Orbel

// A cassette filling its square: the cassette image with its point (x, y) on the square's centre,
// and over each reel the hub image, scaled so that its hub radius spans the reel's, turned by
// `angle` about the reel's centre. Both reels turn alike.
Item {
    id: cassette
    property var vinyl                 // a cassette style
    property real angle: 0

    readonly property real s: vinyl && vinyl.r > 0 ? width / (2 * vinyl.r) : 0

    Image {
        id: shell
        objectName: "cassette"
        x: cassette.s * (cassette.vinyl.r - cassette.vinyl.x)
        y: cassette.s * (cassette.vinyl.r - cassette.vinyl.y)
        width: cassette.vinyl.width * cassette.s
        height: cassette.vinyl.height * cassette.s
        source: VinylStyle.image(cassette.vinyl.file)
        sourceSize: Qt.size(Math.max(1, Math.ceil(width * 2)), Math.max(1, Math.ceil(height * 2)))
        smooth: true
        mipmap: true
    }
    SymbolIcon {
        visible: shell.status !== Image.Ready
        x: shell.x
        y: shell.y + (shell.height - size) / 2
        size: Math.min(shell.width, shell.height)
        name: "rectangle.fill"
        color: Theme.zinc900
    }

    Repeater {
        model: cassette.vinyl ? cassette.vinyl.hubs : []
        delegate: Item {
            id: reel
            objectName: "reel"
            required property var modelData
            readonly property real side: 2 * modelData.r * cassette.s
            readonly property real g: cassette.vinyl.gearR > 0 ? side / (2 * cassette.vinyl.gearR) : 0
            x: cassette.s * (modelData.x - cassette.vinyl.x + cassette.vinyl.r) - modelData.r * cassette.s
            y: cassette.s * (modelData.y - cassette.vinyl.y + cassette.vinyl.r) - modelData.r * cassette.s
            width: side
            height: side
            rotation: cassette.angle

            Image {
                id: gear
                width: cassette.vinyl.gearW * reel.g
                height: cassette.vinyl.gearH * reel.g
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: reel.g * (cassette.vinyl.gearW / 2 - cassette.vinyl.gearX)
                anchors.verticalCenterOffset: reel.g * (cassette.vinyl.gearH / 2 - cassette.vinyl.gearY)
                source: VinylStyle.image(cassette.vinyl.gear)
                sourceSize: Qt.size(Math.max(1, Math.ceil(width * 2)), Math.max(1, Math.ceil(height * 2)))
                smooth: true
                mipmap: true
            }
            SymbolIcon {
                visible: gear.status !== Image.Ready
                anchors.centerIn: parent
                size: reel.side
                name: "circle.grid.cross"
                color: Theme.zinc400
            }
        }
    }
}
