import QtQuick
import Orbel

// One artist of the artists page: the round portrait, which rises a little under the pointer,
// the name and how many of the user's tracks and albums are theirs. A click opens the artist.
PlainPointerStyle {
    id: tile
    property string name
    property url artwork
    property string counts

    readonly property bool hovering: hoverHandler.hovered

    Accessible.name: name
    hoverEnabled: true

    HoverHandler {
        id: hoverHandler
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Column {
        Item {
            id: portrait
            width: tile.width
            height: width
            transform: Translate {
                y: tile.hovering ? -2 : 0
                Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }
            RoundedShadow {
                anchors.fill: parent
                radius: width / 2
                blur: 12
                offsetY: 10
                color: Qt.rgba(0, 0, 0, 0.28)
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.zinc[100]
            }
            Artwork {
                anchors.fill: parent
                radius: 999
                url: tile.artwork
            }
        }
        Text {
            objectName: "artistName"
            width: tile.width
            topPadding: 12
            horizontalAlignment: Text.AlignHCenter
            text: tile.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.zinc900
        }
        Text {
            objectName: "artistCounts"
            width: tile.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.counts
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.zinc500
        }
    }
}
