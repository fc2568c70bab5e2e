import QtQuick
import Qt5Compat.GraphicalEffects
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

    contentItem: Item {
        implicitHeight: 84
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: tile.width
                height: tile.height
                radius: 14
            }
        }

        Rectangle {
            anchors.fill: parent
            color: tile.genre.color || "transparent"
        }
        Image {
            objectName: "genreCover"
            anchors.fill: parent
            source: tile.genre.cover || ""
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(Math.ceil(tile.width * 2), 168)
            opacity: 0.45
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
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
            layer.enabled: true
            layer.effect: DropShadow {
                color: Qt.rgba(0, 0, 0, 0.35)
                radius: 3
                samples: 7
                verticalOffset: 1
                transparentBorder: true
            }
        }
    }
}
