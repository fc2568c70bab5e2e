import QtQuick
import Qt5Compat.GraphicalEffects
import Orbel

// The record of the full-screen lyrics: the turntable in the chosen style once the app has it,
// else a plain record with the track's cover on its label.
Item {
    id: deck
    property var player: App.player

    readonly property var track: player ? player.current : undefined
    readonly property url cover: TrackArt.coverUrl(track)

    Item {
        id: record
        readonly property real side: Math.min(deck.width, deck.height)
        width: side
        height: side
        anchors.centerIn: parent

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "#111113"
            border.color: "#26262a"
            border.width: Math.max(1, record.side / 120)
        }
        Repeater {
            model: 5
            Rectangle {
                required property int index
                anchors.centerIn: parent
                width: record.side * (0.88 - index * 0.09)
                height: width
                radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.05)
                border.width: 1
            }
        }
        Item {
            id: label
            anchors.centerIn: parent
            width: record.side * 0.36
            height: width
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "#3f3f46"
            }
            Image {
                id: labelImage
                anchors.fill: parent
                source: deck.cover
                sourceSize: Qt.size(width * 2, height * 2)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: false
            }
            OpacityMask {
                anchors.fill: parent
                source: labelImage
                visible: labelImage.status === Image.Ready
                maskSource: Rectangle {
                    width: label.width
                    height: label.height
                    radius: width / 2
                }
            }
        }
    }
}
