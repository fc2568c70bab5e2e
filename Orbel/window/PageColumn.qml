import QtQuick
import QtQuick.Controls
import Orbel

// The middle column: the page of the current route in a scroll view, under the head bar. Each
// change of route destroys the page shown and builds the new one afresh, at the top; a route
// whose view is not part of the application yet shows a plain page with its title. The page
// takes the column's width up to 1024 points, 40 points in from each side, centred, with
// 48 points below; it starts under the head bar and scrolls beneath it.
//
// A page is as tall as its content and does not scroll itself; a long list finds this column's
// scroll view among its ancestors and builds only the rows in view.
Item {
    id: column
    objectName: "pageColumn"
    property var router: App.router
    property var session: App.session
    // Whether a page's view is part of the application (tests may narrow it).
    property var hasView: name => App.hasView(name)

    // The page is scrolled down by more than 4 points.
    readonly property bool scrolled: flick.contentY + flick.topMargin > 4
    readonly property alias page: pageLoader.item
    readonly property alias flickable: flick

    // The page view of each route, with the route's value where it takes one.
    function pageFor(route) {
        switch (route.kind) {
        case Route.Listen: return { view: "ListenPage", props: {} }
        case Route.Explore: return { view: "ExplorePage", props: {} }
        case Route.Playlists: return { view: "PlaylistsPage", props: {} }
        case Route.Albums: return { view: "AlbumsPage", props: {} }
        case Route.Songs: return { view: "SongsPage", props: {} }
        case Route.Artists: return { view: "ArtistsPage", props: {} }
        case Route.Artist: return { view: "ArtistPageView", props: { name: route.text } }
        case Route.Recent: return { view: "RecentPage", props: {} }
        case Route.Settings: return { view: "SettingsPage", props: {} }
        case Route.Profile: return { view: "ProfilePage", props: {} }
        case Route.Search: return { view: "SearchPage", props: { query: route.text } }
        case Route.Collection: return { view: "CollectionPage", props: { card: route.card } }
        }
        return { view: "", props: {} }
    }

    function show() {
        pageLoader.source = ""
        flick.contentY = -flick.topMargin
        if (!router)
            return
        const route = router.route
        const chosen = pageFor(route)
        if (chosen.view !== "" && hasView(chosen.view)) {
            pageLoader.setSource("qrc:/Orbel/" + chosen.view + ".qml", chosen.props)
        } else {
            const crumbs = router.crumbsOf(route)
            pageLoader.setSource("qrc:/Orbel/PlainPage.qml",
                                 { title: crumbs.length > 0 ? crumbs[crumbs.length - 1].label : "" })
        }
    }

    Connections {
        target: column.router
        function onRouteChanged() { column.show() }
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
