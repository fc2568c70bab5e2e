import QtQuick
import Orbel

// An artist credit as a row of names, each a link to that artist's page, with an optional text
// after the last name. One line high; a row too narrow for its names is cut at its end.
Item {
    id: names
    property string artist
    property string then
    property font font
    property color color: Theme.zinc500
    property var router: App.router

    readonly property var list: Format.artistNames(artist)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    clip: row.implicitWidth > width

    function openArtist(name) {
        if (router)
            router.navigate(router.artist(name))
    }

    Row {
        id: row
        Repeater {
            model: names.list
            Row {
                required property int index
                required property string modelData
                Text {
                    visible: index > 0
                    text: ", "
                    font: names.font
                    color: names.color
                }
                ArtistLink {
                    name: modelData
                    nameFont: names.font
                    color: names.color
                    onOpen: names.openArtist(modelData)
                }
            }
        }
        Text {
            visible: names.then !== ""
            text: names.then
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: names.font
            color: names.color
        }
    }
}
