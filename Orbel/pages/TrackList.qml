import QtQuick
import Orbel

// The track table of a collection: a sort menu, the column heads and one row per track, built
// only while in view. A click on a row plays the list as shown from that row, or pauses and
// resumes the current track. The table scrolls itself; a page puts its header above the table
// through `pageHeader`.
ListView {
    id: list
    // The play-source key of these tracks ("liked", a card's source, …).
    property string source
    // The tracks in their given (date-added) order: a list of track values.
    property alias tracks: tableModel.tracks
    property string editablePlaylistId
    property var addCard
    property var player: App.player
    property Component pageHeader
    // Added, Title or Artist (Format.TrackOrder); starts at Added and is never stored.
    property alias order: tableModel.order
    readonly property alias currentRow: tableModel.currentRow
    readonly property TrackColumns columns: TrackColumns { width: list.width }

    spacing: 2
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true

    model: TrackTableModel {
        id: tableModel
        source: list.source
        playingSource: list.player ? list.player.source : ""
        playingTrack: list.player && list.player.hasCurrent ? list.player.current : undefined
    }

    header: Column {
        width: list.width
        Loader {
            width: parent.width
            active: list.pageHeader !== null
            sourceComponent: list.pageHeader
        }
        Item { width: 1; height: 20 }
        Item {
            width: parent.width
            height: 36
            SortMenu {
                objectName: "sortMenu"
                anchors.right: parent.right
                anchors.rightMargin: 12
                height: 20
                order: list.order
                onChosen: chosen => list.order = chosen
            }
        }
        TrackListHeads {
            width: parent.width
            columns: list.columns
        }
        Item { width: 1; height: 6 }
    }

    delegate: TrackRow {
        width: list.width
        source: list.source
        track: model.track
        index: model.index
        current: model.index === tableModel.currentRow
        columns: list.columns
        editablePlaylistId: list.editablePlaylistId
        player: list.player
        onPlayRequested: row => {
            if (list.player)
                list.player.playTracks(list.source, tableModel.shownTracks(), row, false)
        }
    }

    footer: Item {
        width: list.width
        height: addRow.visible ? addRow.height + 2 : 0
        AddTrackRow {
            id: addRow
            objectName: "addRow"
            y: 2
            width: parent.width
            visible: !!list.addCard && list.editablePlaylistId !== ""
            card: list.addCard
            playlistId: list.editablePlaylistId
            index: tableModel.count
            titleWidth: list.columns.title
        }
    }
}
