import QtQuick
import QtQuick.Controls
import Orbel

// The track menu's second face: back to the main rows, the editable playlists of the track's
// service (with the store's loading, failure and empty states), and a new playlist made with the
// track in it. `owner` is the TrackMenuModifier it belongs to.
Column {
    id: pane
    property var owner

    readonly property var store: owner ? owner.store : null
    readonly property string provider: owner ? owner.provider : ""
    readonly property var lists: store ? store.lists : ({})
    readonly property bool failed: !!store && store.loadFailed.indexOf(provider) >= 0
    readonly property bool pending: !(provider in lists) && !failed
    readonly property var playlists: lists[provider] || []

    width: parent ? parent.width : 228
    spacing: 0

    MenuRow {
        objectName: "back"
        title: Tr.t("Ajouter à la playlist")
        symbol: "chevron.left"
        onClicked: pane.owner.pane = false
    }

    Item {
        objectName: "loading"
        visible: pane.owner.hasRef && pane.pending
        width: pane.width
        height: 16 + 28
        ProgressSpinner {
            anchors.centerIn: parent
            size: 16
        }
    }

    Item {
        objectName: "loadFailed"
        visible: pane.owner.hasRef && pane.failed
        width: pane.width
        height: failure.implicitHeight + 24
        Column {
            id: failure
            y: 12
            width: parent.width - 24
            x: 12
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Tr.t("Impossible de charger tes playlists.")
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc500
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            OutlinePillStyle {
                objectName: "retry"
                anchors.horizontalCenter: parent.horizontalCenter
                pillHeight: 28
                text: Tr.t("Réessayer")
                Accessible.name: text
                onClicked: pane.store.load(pane.provider)
            }
        }
    }

    Text {
        objectName: "empty"
        visible: pane.owner.hasRef && !pane.pending && !pane.failed && pane.playlists.length === 0
        width: pane.width
        padding: 10
        text: Tr.t("Aucune playlist")
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.zinc500
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        objectName: "playlists"
        visible: pane.owner.hasRef
        width: pane.width
        height: Math.min(260, contentHeight)
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        model: pane.owner.hasRef ? pane.playlists : []
        delegate: PlaylistPaneRow {
            required property var modelData
            width: ListView.view.width
            playlist: modelData
            session: pane.owner.session
            onClicked: pane.owner.addTo(modelData.id)
        }
    }

    MenuDivider {}

    MenuRow {
        objectName: "newPlaylist"
        title: Tr.t("Nouvelle playlist…")
        symbol: "plus"
        onClicked: pane.owner.naming = true
    }
}
