import QtQuick
import Orbel

// One record style of the vinyl step: its record, still, and its name on a light tile; the chosen
// tile is white with a dark 2-point edge. The artwork style shows the sample cover. A screen
// reader reads the styles as a choice of one, the chosen one checked.
ChoicePointerStyle {
    id: tile
    property var vinyl
    property bool selected: false

    objectName: "vinylTile-" + (vinyl ? vinyl.id : "")
    checked: selected
    Accessible.name: vinyl ? vinyl.name : ""

    contentItem: Rectangle {
        radius: 14
        color: tile.selected ? Theme.surface : Theme.zinc["50"]
        border.width: tile.selected ? 2 : 1
        border.color: tile.selected ? Theme.zinc900 : Theme.zinc200

        Column {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 6

            Item {
                width: parent.width
                height: Math.max(0, parent.height - name.height - 6)
                // A record of its own that stays at rest: the previews never turn.
                VinylDisc {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height)
                    height: width
                    vinyl: tile.vinyl
                    cover: tile.vinyl && tile.vinyl.kind === "artwork" ? VinylStyle.artworkPreview : ""
                    provider: ""
                    playing: false
                    shadow: false
                    spin: Spin {}
                }
            }

            Text {
                id: name
                width: parent.width
                text: tile.vinyl ? tile.vinyl.name : ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.zinc900
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
