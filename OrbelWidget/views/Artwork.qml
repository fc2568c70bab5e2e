import QtQuick
import Qt5Compat.GraphicalEffects

// The track's cover stretched over its frame, or a grey gradient where there is none.
Item {
    id: artwork
    property string cover

    LinearGradient {
        anchors.fill: parent
        visible: image.status !== Image.Ready
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.55, 0.55, 0.55, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.3, 0.3, 0.3, 1) }
        }
    }
    Image {
        id: image
        objectName: "coverImage"
        anchors.fill: parent
        source: artwork.cover
        fillMode: Image.Stretch
        smooth: true
        visible: status === Image.Ready
    }
}
