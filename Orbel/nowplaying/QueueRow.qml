import QtQuick
import Orbel

// One track of the queue list: cover, title over artists, duration; the whole row is the button.
PlainPointerStyle {
    id: row
    property var track
    property bool highlighted: false

    width: ListView.view ? ListView.view.width - 16 : implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: track ? track.title + ", " + track.artist : ""

    contentItem: Rectangle {
        implicitWidth: 304
        implicitHeight: line.implicitHeight + 12
        radius: 10
        color: row.highlighted ? Theme.zinc[100] : "transparent"

        Item {
            id: line
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            implicitHeight: 36

            Artwork {
                id: cover
                width: 36
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                url: row.track ? row.track.cover : ""
                radius: 6
            }
            Column {
                anchors.left: cover.right
                anchors.leftMargin: 10
                anchors.right: length.left
                anchors.rightMargin: 10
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
                ArtistNames {
                    width: parent.width
                    artist: row.track ? row.track.artist : ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.zinc500
                }
            }
            Text {
                id: length
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Format.formatDuration(row.track ? row.track.duration : 0)
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc400
            }
        }
    }
}
