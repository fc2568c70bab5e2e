import QtQuick
import Orbel

// One editable playlist in the track menu's pane: its library artwork (a note when the library
// has none for it) and its title. `playlist` is {provider, id, title}.
HoverRowStyle {
    id: row
    property var playlist
    property var session

    // The artwork of the library card of the same service and id, when it is a web address.
    readonly property string artwork: {
        if (!session || !playlist)
            return ""
        const cards = session.playlists
        for (let i = 0; i < cards.length; ++i) {
            const card = cards[i]
            if (card.providerId === playlist.provider && card.itemId === playlist.id)
                return card.hasArtwork && /^https?:\/\/[^\/]/i.test(card.artworkUrl) ? card.artworkUrl : ""
        }
        return ""
    }

    implicitHeight: 38
    Accessible.name: playlist ? playlist.title : ""

    contentItem: Item {
        implicitHeight: 38
        Row {
            x: 8
            width: parent.width - 16
            height: parent.height
            spacing: 9
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                Artwork {
                    anchors.fill: parent
                    visible: row.artwork !== ""
                    url: row.artwork
                    radius: 5
                }
                Rectangle {
                    objectName: "placeholder"
                    anchors.fill: parent
                    visible: row.artwork === ""
                    radius: 5
                    color: Theme.zinc[100]
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "music.note"
                        size: 12
                        color: Theme.zinc400
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 39
                text: row.playlist ? row.playlist.title : ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.zinc[800]
            }
        }
    }
}
