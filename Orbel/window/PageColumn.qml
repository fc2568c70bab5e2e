import QtQuick
import QtQuick.Controls
import Orbel

// The middle column: the page of the current route in a scroll view, under the head bar. Each
// change of route destroys the page shown and builds the new one afresh, at the top, but for a
// collection whose card only changed (the page takes the new card). The page takes the column's
// width up to 1024 points, 40 points in from each side, centred, with 48 points below; it starts
// under the head bar and scrolls beneath it.
//
// A page is as tall as its content and does not scroll itself; a long list finds this column's
// scroll view among its ancestors and builds only the rows in view.
Item {
    id: column
    objectName: "pageColumn"
    property var router: App.router
    property var session: App.session
    // Tests of the column's own layout: one page built for every route in place of its view.
    property Component standInPage: null

    // The page is scrolled down by more than 4 points.
    readonly property bool scrolled: flick.contentY + flick.topMargin > 4
    readonly property alias page: pageLoader.item
    readonly property alias flickable: flick
    // The route whose page is built; the pages that take the route's value read it here.
    property var pageRoute: null
    // The card of the collection page built (it follows a renamed card), and what the page was
    // built for, as plain values: a route read from the router follows the router.
    property var pageCard: null
    property int pageKind: -1
    property string pageSource

    Component { id: listenPage; ListenPage {} }
    Component { id: explorePage; ExplorePage {} }
    Component { id: playlistsPage; PlaylistsPage {} }
    Component { id: albumsPage; AlbumsPage {} }
    Component { id: songsPage; SongsPage {} }
    Component { id: artistsPage; ArtistsPage {} }
    Component { id: artistPage; ArtistPageView { name: column.pageRoute.text } }
    Component { id: recentPage; RecentPage {} }
    Component { id: settingsPage; SettingsPage {} }
    Component { id: profilePage; ProfilePage {} }
    Component { id: searchPage; SearchPage { query: column.pageRoute.text } }
    Component { id: collectionPage; CollectionPage { card: column.pageCard } }

    // The page view of each route.
    function pageFor(route) {
        switch (route.kind) {
        case Route.Listen: return listenPage
        case Route.Explore: return explorePage
        case Route.Playlists: return playlistsPage
        case Route.Albums: return albumsPage
        case Route.Songs: return songsPage
        case Route.Artists: return artistsPage
        case Route.Artist: return artistPage
        case Route.Recent: return recentPage
        case Route.Settings: return settingsPage
        case Route.Profile: return profilePage
        case Route.Search: return searchPage
        case Route.Collection: return collectionPage
        }
        return null
    }

    function show() {
        // The page shown goes first: its bindings stop before the route they read changes.
        pageLoader.sourceComponent = null
        flick.contentY = -flick.topMargin
        if (!router)
            return
        pageRoute = router.route
        pageKind = pageRoute.kind
        pageCard = pageKind === Route.Collection ? pageRoute.card : null
        pageSource = pageKind === Route.Collection ? pageCard.source : ""
        pageLoader.sourceComponent = standInPage ? standInPage : pageFor(pageRoute)
    }

    // The same playlist or album under a card brought up to date (a new name): the page stays,
    // scrolled where it is, and takes the new card.
    function follows(route) {
        return pageKind === Route.Collection && route.kind === Route.Collection && route.card.source === pageSource
    }

    Connections {
        target: column.router
        function onRouteChanged() {
            if (column.follows(column.router.route))
                column.pageCard = column.router.route.card
            else
                column.show()
        }
    }
    Component.onCompleted: show()

    Flickable {
        id: flick
        objectName: "pageScroll"
        anchors.fill: parent
        topMargin: headbar.height
        contentWidth: width
        contentHeight: Math.max(pageLoader.height + 48, 0)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            topPadding: headbar.height
        }

        Loader {
            id: pageLoader
            objectName: "pageLoader"
            readonly property real block: Math.min(flick.width, 1104)
            x: (flick.width - block) / 2 + 40
            width: Math.max(0, block - 80)
            asynchronous: true
        }
    }

    Headbar {
        id: headbar
        width: column.width
        scrolled: column.scrolled
        router: column.router
        session: column.session
    }
}
