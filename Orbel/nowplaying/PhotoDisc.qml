import QtQuick
import Orbel

// A record photograph filling its square: the image is scaled so that its disc spans the square
// exactly and its disc centre lands on the square's centre; the track's cover shows as the label
// through the photograph's transparent centre.
Item {
    id: photo
    property var vinyl                 // an image style
    property url cover
    property string provider

    readonly property real side: width
    readonly property real s: vinyl && vinyl.r > 0 ? side / (2 * vinyl.r) : 0
    readonly property real labelSide: vinyl ? vinyl.label * side : 0

    Loader {
        objectName: "labelLayer"
        active: photo.vinyl && photo.vinyl.label > 0
        x: (photo.side - photo.labelSide) / 2
        y: x
        width: photo.labelSide
        height: photo.labelSide
        sourceComponent: RecordLabel { cover: photo.cover; provider: photo.provider }
    }

    Image {
        id: record
        objectName: "photograph"
        x: photo.s * (photo.vinyl.r - photo.vinyl.x)
        y: photo.s * (photo.vinyl.r - photo.vinyl.y)
        width: photo.vinyl.width * photo.s
        height: photo.vinyl.height * photo.s
        source: VinylStyle.image(photo.vinyl.file)
        sourceSize: Qt.size(Math.max(1, Math.ceil(width * 2)), Math.max(1, Math.ceil(height * 2)))
        smooth: true
        mipmap: true
    }
    SymbolIcon {
        visible: record.status !== Image.Ready
        x: record.x
        y: record.y
        size: Math.min(record.width, record.height)
        name: "circle.fill"
        color: Theme.zinc900
    }
}
