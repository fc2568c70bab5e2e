import QtQuick
import Orbel

// The liked tracks of every service under a collection header, in the sortable track table.
// They play under the source "liked".
Item {
    id: page
    property var session: App.session
    property var player: App.player

    readonly property bool libraryLoaded: !!session && session.libraryLoaded
    readonly property var tracks: session ? session.savedTracks : []

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: page.width
        spacing: 0

        CollectionHeader {
            objectName: "collectionHeader"
            width: column.width
            title: Tr.t("Morceaux")
            eyebrow: Tr.t("Tes titres likés")
            symbol: "heart.fill"
            meta: (Tr.english, CollectionTexts.liked(page.tracks))
            subtitle: Tr.t("Tes coups de cœur, tous services confondus.")
            source: "liked"
            tracks: page.tracks
            player: page.player
        }

        Loader {
            objectName: "trackListSlot"
            width: column.width
            active: page.tracks.length > 0 || !page.libraryLoaded
            visible: active
            sourceComponent: PageTrackList {
                width: column.width
                source: "liked"
                tracks: page.tracks
                player: page.player
            }
        }

        PageNotice {
            objectName: "emptyNotice"
            visible: page.tracks.length === 0 && page.libraryLoaded
            width: column.width
            topPadding: 40
            text: Tr.t("Aucun titre liké pour l'instant.")
        }
    }
}
