import QtQuick
import QtTest
import Orbel

TestCase {
    name: "Router"

    Component { id: routerComponent; Router {} }

    function makeRouter() { return createTemporaryObject(routerComponent, this) }
    function kinds(list) { return list.map(r => r.kind) }

    function test_starts_on_listen_with_empty_history() {
        const router = makeRouter()
        compare(router.route.kind, Route.Listen)
        compare(router.back.length, 0)
        compare(router.forward.length, 0)
        verify(!router.roomOpen && !router.lyricsOpen && !router.modalOpen)
    }

    function test_navigating_to_the_shown_route_changes_nothing() {
        const router = makeRouter()
        router.navigate(router.page(Route.Albums))
        router.navigate(router.page(Route.Songs))
        router.goBack()
        const spy = createTemporaryObject(signalSpy, this, { target: router, signalName: "backChanged" })
        router.navigate(router.page(Route.Albums))
        compare(spy.count, 0)
        compare(kinds(router.back), [Route.Listen])
        compare(kinds(router.forward), [Route.Songs])
    }

    function test_navigating_after_going_back_empties_forward() {
        const router = makeRouter()
        router.navigate(router.page(Route.Explore))
        router.goBack()
        compare(kinds(router.forward), [Route.Explore])
        router.navigate(router.page(Route.Settings))
        compare(router.forward.length, 0)
        compare(kinds(router.back), [Route.Listen])
        compare(router.route.kind, Route.Settings)
    }

    function test_going_back_or_forward_with_nothing_there_is_a_no_op() {
        const router = makeRouter()
        router.navigate(router.page(Route.Recent))
        router.goForward()
        compare(router.route.kind, Route.Recent)
        compare(kinds(router.back), [Route.Listen])
        router.goBack()
        router.goBack()
        compare(router.route.kind, Route.Listen)
        compare(kinds(router.forward), [Route.Recent])
        verify(!router.canGoBack)
        verify(router.canGoForward)
    }

    function test_back_twice_forward_twice_returns_to_start() {
        const router = makeRouter()
        router.navigate(router.page(Route.Playlists))
        router.navigate(router.artist("Nina Simone"))
        router.navigate(router.search("jazz"))
        router.goBack()
        router.goBack()
        compare(router.route.kind, Route.Playlists)
        compare(kinds(router.forward), [Route.Search, Route.Artist])
        router.goForward()
        router.goForward()
        compare(router.route.kind, Route.Search)
        compare(router.route.text, "jazz")
        compare(kinds(router.back), [Route.Listen, Route.Playlists, Route.Artist])
        compare(router.forward.length, 0)
    }

    function test_artists_differing_in_case_are_different_pages() {
        const router = makeRouter()
        router.navigate(router.artist("Daft Punk"))
        router.navigate(router.artist("daft punk"))
        compare(router.back.length, 2)
        compare(router.crumbs[1].label, "daft punk")
        verify(!router.crumbs[1].hasRoute)
    }

    function test_breadcrumbs_data() {
        return [
            { tag: "page", route: r => r.page(Route.Recent), labels: ["Ajouts récents"], parents: [false] },
            { tag: "settings", route: r => r.page(Route.Settings), labels: ["Réglages"], parents: [false] },
            { tag: "artist", route: r => r.artist("Björk"), labels: ["Artistes", "Björk"], parents: [true, false] },
            { tag: "search hides its text", route: r => r.search("abba"), labels: ["Recherche"], parents: [false] }
        ]
    }
    function test_breadcrumbs(data) {
        UserDefaults.setValue("language", "fr")
        const router = makeRouter()
        const crumbs = router.crumbsOf(data.route(router))
        compare(crumbs.map(c => c.label), data.labels)
        compare(crumbs.map(c => c.hasRoute), data.parents)
        if (data.parents[0])
            compare(crumbs[0].route.kind, Route.Artists)
    }

    function test_breadcrumbs_follow_the_language() {
        const router = makeRouter()
        UserDefaults.setValue("language", "en")
        compare(router.crumbsOf(router.page(Route.Songs))[0].label, "Songs")
        const artist = router.crumbsOf(router.artist("Les Négresses Vertes"))
        compare(artist[0].label, "Artists")
        compare(artist[1].label, "Les Négresses Vertes")
        UserDefaults.setValue("language", "fr")
        compare(router.crumbsOf(router.page(Route.Songs))[0].label, "Morceaux")
        UserDefaults.setValue("language", undefined)
    }

    function test_flags_notify_only_on_change() {
        const router = makeRouter()
        const spy = createTemporaryObject(signalSpy, this, { target: router, signalName: "lyricsOpenChanged" })
        router.lyricsOpen = false
        compare(spy.count, 0)
        router.lyricsOpen = true
        router.lyricsOpen = true
        compare(spy.count, 1)
    }

    Component { id: signalSpy; SignalSpy {} }
}
