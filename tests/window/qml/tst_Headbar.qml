import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 1300
    height: 200

    Fixtures { id: fx }
    Component { id: routerComponent; Router {} }
    Component { id: barComponent; Headbar { width: 1300 } }

    TestCase {
        name: "Headbar"
        when: windowShown

        property var router
        property var session

        function init() {
            UserDefaults.setValue("language", "fr")
            router = createTemporaryObject(routerComponent, root)
            session = createTemporaryObject(fx.session, root)
        }
        function cleanup() {
            UserDefaults.setValue("language", undefined)
        }

        function makeBar() {
            return createTemporaryObject(barComponent, root, { router: router, session: session })
        }
        function shownCrumbs(bar) {
            const here = fx.findAll(bar, "crumbHere").map(t => t.text)
            const links = fx.findAll(bar, "crumbLink").map(b => b.contentItem.text)
            return { links: links, here: here }
        }

        function test_crumbs_data() {
            return [
                { tag: "listen", route: () => router.page(Route.Listen), links: [], here: ["Écouter"] },
                { tag: "artist", route: () => router.artist("Léa Moreau"), links: ["Artistes"], here: ["Léa Moreau"] },
                { tag: "playlist", route: () => router.collection(fx.card("spotify:playlist:p1", "Mix")),
                  links: ["Playlists"], here: ["Mix"] },
                { tag: "album", route: () => router.collection(fx.card("deezer:album:a1", "Tidewater")),
                  links: ["Écouter"], here: ["Tidewater"] },
                { tag: "search", route: () => router.search("jazz"), links: [], here: ["Recherche"] },
            ]
        }
        function test_crumbs(data) {
            router.navigate(data.route())
            const bar = makeBar()
            compare(shownCrumbs(bar), { links: data.links, here: data.here })
            compare(fx.find(bar, "crumbRoot").contentItem.text, "Orbel")
        }

        function test_parent_crumb_then_history_keys() {
            router.navigate(router.artist("Léa Moreau"))
            const bar = makeBar()
            mouseClick(fx.find(bar, "crumbLink"))
            compare(router.route.kind, Route.Artists)
            keyClick(Qt.Key_BracketLeft, Qt.ControlModifier)
            compare(router.route.kind, Route.Artist)
            compare(router.route.text, "Léa Moreau")
            keyClick(Qt.Key_BracketRight, Qt.ControlModifier)
            compare(router.route.kind, Route.Artists)
        }

        function test_root_crumb_on_the_listen_page_changes_nothing() {
            const bar = makeBar()
            mouseClick(fx.find(bar, "crumbRoot"))
            compare(router.back.length, 0)
        }

        function test_profile_pill_data() {
            return [
                { tag: "no name", display: "", first: "", right: 8, shown: false },
                { tag: "three words", display: "Ana Sofia Reyes", first: "Ana", right: 14, shown: true },
            ]
        }
        function test_profile_pill(data) {
            session.displayName = data.display
            session.firstName = data.first
            const bar = makeBar()
            const pill = fx.find(bar, "profileButton")
            compare(pill.leftPadding, 8)
            compare(pill.rightPadding, data.right)
            compare(pill.height, 36)
            const first = fx.find(pill, "profileFirstName")
            compare(first !== null, data.shown)
            if (data.shown)
                compare(first.text, data.first)
            compare(pill.Accessible.name, "Comptes liés")
            mouseClick(pill)
            compare(router.route.kind, Route.Profile)
        }

        function test_content_frame_data() {
            return [ { tag: "settings", kind: Route.Settings, right: 138 + 820 },
                     { tag: "songs", kind: Route.Songs, right: 138 + 1024 } ]
        }
        function test_content_frame(data) {
            router.navigate(router.page(data.kind))
            const bar = makeBar()
            const pill = fx.find(bar, "profileButton")
            tryVerify(() => pill.mapToItem(bar, pill.width, 0).x === data.right)
            compare(fx.find(bar, "crumbRoot").mapToItem(bar, 0, 0).x, 138)
        }
    }
}
