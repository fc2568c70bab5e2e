import QtQuick
import Qt5Compat.GraphicalEffects
import Orbel

// The centre label of a record photograph: the playing track's cover cut to a circle over the
// service's gradient (which shows while the cover loads, without one and when it fails), with the
// white spindle hole in the middle.
Item {
    id: label
    property url cover
    property string provider

    Item {
        id: content
        anchors.fill: parent
        visible: false
        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.gradient(label.provider)[0] }
                GradientStop { position: 1; color: Theme.gradient(label.provider)[1] }
            }
        }
        Image {
            objectName: "labelCover"
            anchors.fill: parent
            source: label.cover
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(Math.ceil(label.width * 2), Math.ceil(label.height * 2))
            visible: status === Image.Ready
        }
    }
    OpacityMask {
        anchors.fill: parent
        source: content
        maskSource: Rectangle {
            width: label.width
            height: label.height
            radius: width / 2
        }
    }

    SpindleHole {
        anchors.centerIn: parent
        side: 8
        shade: 0.9
        shadowOpacity: 0.4
        shadowRadius: 1
    }
}
