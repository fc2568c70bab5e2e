import QtQuick
import Orbel

// One playlist or album: its header, then its track list. The list shows as soon as memory or
// the cache file has it and is replaced when the backend answers; until then a skeleton stands
// in. A failed fetch with nothing to show leaves a notice naming the service. A playlist the user
// may edit offers adding tracks (its own row while empty, the table's last row otherwise) and
// removal in the track menus; a playlist with tracks has its similar suggestions below.
Item {
    id: page
    // The libraryCard value shown.
    property var card
    property var store: App.playlistStore
    property var player: App.player

    readonly property alias model: collection
    readonly property bool hasCard: card !== undefined && card !== null
    // Read from the model, not from the list: every read of the list from QML copies it.
    readonly property int trackCount: collection.trackCount
    readonly property bool showsList: !collection.failed && collection.loaded

    implicitHeight: column.implicitHeight

    CollectionModel {
        id: collection
        store: page.store
        card: page.card
    }
    Component.onCompleted: collection.start()

    Column {
        id: column
        width: page.width
        spacing: 0

        CollectionHeader {
            objectName: "collectionHeader"
            width: column.width
            title: page.hasCard ? page.card.title : ""
            eyebrow: collection.isPlaylist ? Tr.t("Playlist") : Tr.t("Album")
            artwork: page.hasCard && page.card.hasArtwork ? page.card.artworkUrl : ""
            meta: (Tr.english, collection.meta)
            subtitle: page.hasCard ? page.card.subtitle : ""
            source: page.hasCard ? page.card.source : ""
            tracks: collection.tracks
            provider: page.hasCard ? page.card.providerId : ""
            menuCard: page.hasCard ? page.card : undefined
            player: page.player
        }

        PageNotice {
            objectName: "collectionNotice"
            visible: collection.failed
            width: column.width
            topPadding: 40
            text: Tr.t("Impossible de charger les titres depuis %@ pour le moment.",
                       [page.hasCard ? page.card.providerName : ""])
        }

        Loader {
            objectName: "collectionSkeleton"
            width: column.width
            active: !collection.failed && !collection.loaded
            visible: active
            sourceComponent: TrackListSkeleton { width: column.width }
        }

        // An empty playlist the user may edit: only the row that adds its first track. The row
        // owns the add-track sheet: once the first track arrives it gives way to the track list,
        // but stays (hidden) while its sheet is open, so that more tracks can be added. The sheet
        // stays open whatever happens meanwhile: a create or delete on the same service reloads
        // its editable playlists, and this playlist is not known as editable until they are in.
        Loader {
            id: emptyAddRow
            objectName: "emptyAddRow"
            width: column.width
            // Set by the row as its sheet opens and closes, not bound to `item`: a binding on the
            // item would be read again while `active` makes it, a loop.
            property bool sheetOpen: false
            active: sheetOpen || (page.showsList && collection.editable && page.trackCount === 0)
            visible: active && page.showsList && collection.editable && page.trackCount === 0
            sourceComponent: Item {
                width: column.width
                implicitHeight: 20 + addRow.implicitHeight
                AddTrackRow {
                    id: addRow
                    objectName: "addRow"
                    y: 20
                    width: parent.width
                    card: page.card
                    playlistId: page.hasCard ? page.card.itemId : ""
                    index: 0
                    onOpenChanged: emptyAddRow.sheetOpen = open
                }
            }
        }

        Loader {
            objectName: "collectionTrackList"
            width: column.width
            active: page.showsList && page.trackCount > 0
            visible: active
            sourceComponent: PageTrackList {
                width: column.width
                source: page.hasCard ? page.card.source : ""
                tracks: collection.tracks
                editablePlaylistId: collection.editable && page.hasCard ? page.card.itemId : ""
                addCard: page.card
                player: page.player
            }
        }

        // Suggestions of more tracks, under a playlist's list only.
        Loader {
            objectName: "similarSlot"
            width: column.width
            active: page.showsList && page.trackCount > 0 && collection.isPlaylist
            visible: active
            // The playlist first, then its tracks: the lookup waits for the source.
            sourceComponent: SimilarBlock {
                width: column.width
                provider: page.hasCard ? page.card.providerId : ""
                source: page.hasCard ? page.card.source : ""
                tracks: collection.tracks
            }
        }
    }
}
