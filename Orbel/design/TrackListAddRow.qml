import QtQuick
import Orbel

// The last row of an editable playlist's table. The library pages' AddTrackRow draws it when
// the module has one; until then this row stands in and hands its click to TrackHooks.
Item {
    id: slot
    property var card
    property string playlistId
    property int index: 0
    property real titleWidth: 0
    // Its add-track sheet shows.
    readonly property bool open: pages.item ? pages.item.open : false

    implicitHeight: 56

    Loader {
        id: pages
        anchors.fill: parent
        active: App.hasView("AddTrackRow")
        source: active ? "qrc:/Orbel/AddTrackRow.qml" : ""
        onLoaded: {
            item.card = Qt.binding(() => slot.card)
            item.playlistId = Qt.binding(() => slot.playlistId)
            item.index = Qt.binding(() => slot.index)
            item.titleWidth = Qt.binding(() => slot.titleWidth)
        }
    }

    Rectangle {
        visible: !pages.active
        Accessible.role: Accessible.Button
        Accessible.name: Tr.t("Ajouter un titre")
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? Qt.alpha(Theme.zinc[200], 0.6)
             : (slot.index % 2 === 1 ? "transparent" : Qt.alpha(Theme.zinc[100], 0.7))
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: TrackHooks.addTrackRequested(slot.card, slot.playlistId)
        }
        Row {
            x: 12
            height: parent.height
            spacing: 16
            Item {
                width: 32
                height: parent.height
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    size: 14
                    color: Theme.zinc500
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.t("Ajouter un titre")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.zinc500
            }
        }
    }
}
