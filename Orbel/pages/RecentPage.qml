import QtQuick
import Orbel

// What the user liked and played lately on any service: the last ten liked tracks, the albums
// played and the last twenty tracks played. Each list plays as shown, under its own source.
Item {
    id: page
    property var session: App.session
    property var player: App.player
    property var router: App.router

    readonly property bool libraryLoaded: !!session && session.libraryLoaded
    readonly property var liked: session ? session.savedTracks.slice(0, 10) : []
    readonly property var albums: session ? session.recentAlbums : []
    readonly property var played: session ? session.recentTracks.slice(0, 20) : []
    readonly property bool nothingRecent: liked.length === 0 && albums.length === 0 && played.length === 0

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: page.width
        spacing: 0

        PageHeader {
            objectName: "pageHeader"
            topPadding: 8
            width: column.width
            title: Tr.t("Ajouts récents")
            lead: Tr.t("Ce que tu as liké et écouté dernièrement.")
        }

        PageNotice {
            objectName: "emptyNotice"
            visible: page.nothingRecent && page.libraryLoaded
            width: column.width
            topPadding: 32
            text: Tr.t("Rien de récent pour l'instant.")
        }

        Loader {
            objectName: "likedTracks"
            width: column.width
            active: page.liked.length > 0
            visible: active
            sourceComponent: TopTracks {
                width: column.width
                title: Tr.t("Récemment likés")
                lead: Tr.t("Tes derniers coups de cœur.")
                source: "library:recent-liked"
                tracks: page.liked
                showSource: false
                player: page.player
            }
        }

        Loader {
            objectName: "albumShelf"
            width: column.width
            active: page.albums.length > 0
            visible: active
            sourceComponent: Shelf {
                width: column.width
                title: Tr.t("Albums écoutés")
                model: page.albums
                delegate: CardView {
                    required property var modelData
                    card: modelData
                    player: page.player
                    router: page.router
                }
            }
        }

        Loader {
            objectName: "playedTracks"
            width: column.width
            active: page.played.length > 0
            visible: active
            sourceComponent: TopTracks {
                width: column.width
                title: Tr.t("Écoutés dernièrement")
                lead: Tr.t("Tes dernières écoutes, tous services confondus.")
                source: "library:recent-played"
                tracks: page.played
                showSource: false
                player: page.player
            }
        }
    }
}
