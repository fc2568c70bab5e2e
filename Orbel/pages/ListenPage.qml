import QtQuick
import Orbel

// The home page: the carousel, then what the library holds — a word when nothing is linked yet,
// a service still syncs or the library could not be read, the albums played lately, the playlists, and up to ten tracks (the
// week's favourites, or the liked tracks when there are none). It fetches nothing; the cards,
// rows and the carousel play through the player themselves.
Item {
    id: page
    // The page column builds pages in the background: the carousel starts turning once this page
    // and the sections it holds are built, and the name tells test automation when that is.
    property bool completed: false
    readonly property bool ready: completed && [recentShelf, playlistShelf, homeTracks].every(
                                      section => !section.active || section.status === Loader.Ready)
    objectName: ready ? "listenPage" : ""
    property var session: App.session
    property var router: App.router
    property var player: App.player

    readonly property bool libraryLoaded: !!session && session.libraryLoaded
    // Each list is read once per change of the library.
    readonly property var recentAlbums: session ? session.recentAlbums : []
    readonly property var playlists: session ? session.playlists : []
    readonly property var home: LibraryPages.homeTracks(session ? session.topTracks : [],
                                                        session ? session.savedTracks : [])
    readonly property string notice: LibraryPages.listenNotice(libraryLoaded, session ? session.services : [])

    implicitHeight: column.implicitHeight
    Component.onCompleted: completed = true

    // A section scrolled out of sight is hidden, its place kept: every frame of the window (the
    // avatar draws 30 a second) walks all that is shown, seen or not.
    PageViewport {
        id: band
        item: page
    }
    function inSight(section) {
        return section.y < band.visibleTop + band.visibleHeight && section.y + section.height > band.visibleTop
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // The linked-accounts card opens the profile page.
    function openProfile() {
        if (router)
            router.navigate(router.page(Route.Profile))
    }

    Column {
        id: column
        width: page.width
        spacing: 0

        Item {
            width: 1
            height: 8
        }

        Hero {
            objectName: "hero"
            width: column.width
            running: page.completed
            recentAlbums: page.recentAlbums
            playlists: page.playlists
            player: page.player
        }

        Item {
            width: 1
            height: 24
            visible: page.notice !== "" || loadNotice.visible
        }

        // A library that could not be read is not an empty one: no invitation to link services.
        LibraryLoadNotice {
            id: loadNotice
            objectName: "libraryLoadNotice"
            width: column.width
            session: page.session
        }

        PlainPointerStyle {
            id: accounts
            objectName: "linkedAccountsCard"
            visible: page.notice === "accounts"
            width: column.width
            Accessible.name: Tr.t("Comptes liés →")
            onClicked: page.openProfile()
            contentItem: Rectangle {
                implicitHeight: accountsRow.implicitHeight + 32
                radius: 16
                color: Theme.zinc[100]
                Item {
                    id: accountsRow
                    x: 20
                    y: 16
                    width: parent.width - 40
                    implicitHeight: Math.max(pitch.implicitHeight, linkText.implicitHeight)
                    Text {
                        id: pitch
                        anchors.left: parent.left
                        anchors.right: linkText.left
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        // Two runs of our own texts: the first in medium weight and the darker ink.
                        textFormat: Text.RichText
                        text: "<span style=\"font-weight:500; color:" + Theme.zinc900 + "\">"
                              + page.escaped(Tr.t("Ta musique, ici. ")) + "</span>"
                              + page.escaped(Tr.t("Relie Spotify ou Apple Music pour retrouver tes playlists et tes écoutes."))
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: Theme.zinc[700]
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Tr.t("Ta musique, ici. ") + Tr.t("Relie Spotify ou Apple Music pour retrouver tes playlists et tes écoutes.")
                    }
                    Text {
                        id: linkText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.t("Comptes liés →")
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Theme.zinc900
                    }
                }
            }
        }

        Notice {
            objectName: "syncNotice"
            visible: page.notice === "sync"
            width: column.width
            text: Tr.t("Synchronisation de ta bibliothèque en cours…")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Loader {
            id: recentShelf
            objectName: "recentShelf"
            width: column.width
            active: page.recentAlbums.length > 0
            visible: active
            sourceComponent: Shelf {
                width: column.width
                visible: page.inSight(recentShelf)
                title: Tr.t("Écoutés récemment")
                model: page.recentAlbums
                delegate: CardView {
                    objectName: "albumCard"
                    required property var modelData
                    card: modelData
                    player: page.player
                    router: page.router
                }
            }
        }

        Loader {
            id: playlistShelf
            objectName: "playlistShelf"
            width: column.width
            active: page.playlists.length > 0
            visible: active
            sourceComponent: Shelf {
                width: column.width
                visible: page.inSight(playlistShelf)
                title: Tr.t("Tes playlists")
                lead: Tr.t("Toujours à portée de main.")
                model: page.playlists
                delegate: CardView {
                    objectName: "playlistCard"
                    required property var modelData
                    card: modelData
                    player: page.player
                    router: page.router
                }
            }
        }

        Loader {
            id: homeTracks
            objectName: "homeTracks"
            width: column.width
            active: page.home.tracks.length > 0
            visible: active
            sourceComponent: TopTracks {
                width: column.width
                visible: page.inSight(homeTracks)
                title: Tr.t(page.home.title)
                lead: Tr.t(page.home.lead)
                source: "home:loop"
                tracks: page.home.tracks
                showSource: false
                player: page.player
            }
        }
    }
}
