import QtQuick
import Orbel

// An artist credit as a row of names, each a link to that artist's page, with an optional text
// after the last name. One line high; in a row too narrow, the trailing text gives up its room
// (elided) before the names are cut.
Item {
    id: names
    property string artist
    property string then
    property font font
    property color color: Theme.zinc500
    property var router: App.router

    readonly property var list: Format.artistNames(artist)

    implicitWidth: namesRow.implicitWidth + (trailing.visible ? trailing.implicitWidth : 0)
    implicitHeight: Math.max(namesRow.implicitHeight, trailing.implicitHeight)
    clip: namesRow.implicitWidth > width

    function openArtist(name) {
        if (router)
            router.navigate(router.artist(name))
    }

    Row {
        id: row
        Row {
            id: namesRow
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
        }
        Text {
            id: trailing
            visible: names.then !== ""
            width: Math.min(implicitWidth, Math.max(0, names.width - namesRow.implicitWidth))
            elide: Text.ElideRight
            text: names.then
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: names.font
            color: names.color
        }
    }
}
