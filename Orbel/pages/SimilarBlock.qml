import QtQuick
import QtQuick.Controls
import Orbel

// Under a playlist's tracks: "Dans le même style", up to five tracks by related artists, and a
// button that asks for another set. A row plays the suggestions from there. Nothing at all
// (not even the title) while there are no suggestions.
Item {
    id: block
    // The playlist's tracks, its service (wire value) and its card's source.
    property var tracks: []
    property string provider
    property string source
    property var player: App.player

    implicitWidth: 600
    implicitHeight: suggestions.suggested.length > 0 ? column.implicitHeight : 0

    SimilarSuggestions {
        id: suggestions
        objectName: "similarSuggestions"
        tracks: block.tracks
        provider: block.provider
        source: block.source
    }

    Column {
        id: column
        width: block.width
        visible: suggestions.suggested.length > 0
        topPadding: 36

        Item {
            width: column.width
            height: title.implicitHeight + 8
            Text {
                id: title
                x: 12
                anchors.verticalCenter: reload.verticalCenter
                text: Tr.t("Dans le même style")
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.zinc900
            }
            PlainPointerStyle {
                id: reload
                objectName: "similarReload"
                anchors.right: parent.right
                anchors.rightMargin: 12
                enabled: !suggestions.reloading
                opacity: enabled ? 1 : 0.4
                hoverEnabled: true
                Accessible.name: Tr.t("Autres titres")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Tr.t("Autres titres")
                onClicked: suggestions.reload()
                contentItem: Item {
                    implicitWidth: 28
                    implicitHeight: 28
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "arrow.clockwise"
                        size: 13
                        color: Theme.zinc500
                    }
                }
            }
        }

        Repeater {
            model: column.visible ? suggestions.suggested.length : 0
            TopTrackRow {
                width: column.width
                source: suggestions.playSource
                tracks: suggestions.suggested
                index: model.index
                player: block.player
            }
        }
    }
}
