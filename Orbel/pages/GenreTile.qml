import QtQuick
import Orbel

// A genre of the add-track sheet: its colour, a faint cover, its name at the bottom; lighter under
// the pointer. A click searches the genre's name.
PlainPointerStyle {
    id: tile
    property var genre: ({})
    readonly property bool hovering: pointer.hovered

    implicitHeight: 84
    Accessible.name: Tr.t("Style %@", [genre.name || ""])
    hoverEnabled: true

    HoverHandler {
        id: pointer
        cursorShape: Qt.PointingHandCursor
    }

    // Every layer is rounded by itself: the colour and the shade as rectangles, the cover as an
    // image cut once to the tile's shape.
    contentItem: Item {
        id: face
        implicitHeight: 84

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: tile.genre.color || "transparent"
        }
        Image {
            objectName: "genreCover"
            anchors.fill: parent
            source: EffectImages.rounded(tile.genre.cover || "", face.width, face.height, 14)
            asynchronous: true
            sourceSize: Qt.size(Math.ceil(face.width), Math.ceil(face.height))
            opacity: 0.45
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "black"
            opacity: tile.hovering ? 0.08 : 0.18
        }
        Text {
            id: name
            x: 14
            width: parent.width - 28
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            text: tile.genre.name || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            color: "white"
            // Its shadow, 1 point down, drawn with the glyphs themselves.
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.35)
        }
    }
}
