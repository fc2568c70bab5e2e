import QtQuick
import Orbel

// A catalogue track in the add-track sheet: cover, title, artist, and a plus that turns into a
// green check once the track is added (or on its way). The row stays clickable; the sheet sends
// nothing for a track already added.
HoverRowStyle {
    id: row
    property var track
    property bool added: false

    Accessible.name: Tr.t("Ajouter %@", [track ? track.title : ""])

    contentItem: Item {
        implicitHeight: 44 + 12
        implicitWidth: 400

        Artwork {
            id: cover
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 8
            url: row.track && row.track.hasCover ? row.track.cover : ""
        }
        Column {
            anchors.left: cover.right
            anchors.leftMargin: 12
            anchors.right: status.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                width: parent.width
                text: row.track ? row.track.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.zinc900
            }
            Text {
                width: parent.width
                text: row.track ? row.track.artist : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc500
            }
        }
        Item {
            id: status
            objectName: row.added ? "addedMark" : "addMark"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            Rectangle {
                anchors.fill: parent
                visible: row.added
                radius: width / 2
                color: "#22C55E"
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "checkmark"
                    size: 12
                    color: "white"
                }
            }
            SymbolIcon {
                anchors.fill: parent
                visible: !row.added
                name: "plus.circle"
                size: 20
                color: Theme.zinc[700]
            }
        }
    }
}
