import QtQuick
import QtTest
import Orbel
import "../../design/qml" as Design

Item {
    id: root
    width: 1100
    height: 900

    Component { id: playerComponent; Design.StandInPlayer {} }
    Component { id: routerComponent; Router {} }
    Component { id: sessionComponent; LibrarySessionStandIn {} }
    Component { id: pageComponent; ListenPage { width: 900 } }
    Component { id: scrollComponent; Flickable { width: 900; height: 700; contentWidth: 900 } }

    TestCase {
        name: "ListenPage"
        when: windowShown

        function initTestCase() { UserDefaults.setValue("language", "fr") }
        function cleanupTestCase() { UserDefaults.setValue("language", null) }

        function card(kind, id, title, extra) {
            return Format.card(Object.assign({ source: "spotify:" + kind + ":" + id, provider: "spotify", itemId: id,
                                               title: title, subtitle: "Artist " + id }, extra || {}))
        }
        function tracks(prefix, count) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(Format.track({ id: "deezer:" + prefix + i, title: prefix + " " + i, artist: "A", duration: 180 }))
            return list
        }
        function make(library, pageProps, parent) {
            const session = createTemporaryObject(sessionComponent, root, library || {})
            const player = createTemporaryObject(playerComponent, root)
            const router = createTemporaryObject(routerComponent, root)
            const page = createTemporaryObject(pageComponent, parent || root,
                Object.assign({ session: session, player: player, router: router }, pageProps || {}))
            return { page: page, session: session, player: player, router: router,
                     hero: findChild(page, "hero") }
        }
        function shown(page, name) {
            const item = findChild(page, name)
            return !!item && item.visible
        }

        function test_before_the_first_load_only_the_carousel() {
            const made = make()
            compare(made.hero.carousel.count, 3)
            compare(made.hero.slide.title, "Ta musique, sur une platine")
            verify(!findChild(made.hero, "heroPlayButton").visible)
            for (const name of ["linkedAccountsCard", "syncNotice", "recentShelf", "playlistShelf", "homeTracks"])
                verify(!shown(made.page, name), name)
        }

        function test_notice_data() {
            return [
                { tag: "nothing linked, loaded", loaded: true, services: [], accounts: true, sync: false },
                { tag: "nothing linked, loading", loaded: false, services: [], accounts: false, sync: false },
                { tag: "one service never synced", loaded: true,
                  services: [{ providerId: "spotify", lastSyncedAt: new Date() }, { providerId: "deezer", lastSyncedAt: undefined }],
                  accounts: false, sync: true },
                { tag: "all synced", loaded: true, services: [{ providerId: "spotify", lastSyncedAt: new Date() }],
                  accounts: false, sync: false }
            ]
        }
        function test_notice(data) {
            const made = make({ libraryLoaded: data.loaded, services: data.services })
            compare(shown(made.page, "linkedAccountsCard"), data.accounts)
            compare(shown(made.page, "syncNotice"), data.sync)
        }

        function test_linked_accounts_card_opens_the_profile() {
            const made = make({ libraryLoaded: true })
            const card = findChild(made.page, "linkedAccountsCard")
            mouseClick(card, card.width - 30, card.height / 2)
            compare(made.router.route.kind, Route.Profile)
            made.router.goBack()
            compare(made.router.route.kind, Route.Listen)
        }

        function test_shelves_and_home_tracks() {
            const albums = [card("album", "a1", "One"), card("album", "a2", "Two"), card("album", "a3", "Three")]
            const made = make({ libraryLoaded: true, services: [{ providerId: "spotify", lastSyncedAt: new Date() }],
                                recentAlbums: albums, playlists: [card("playlist", "p1", "Mix", { trackCount: 4 })],
                                topTracks: tracks("top", 12), savedTracks: tracks("liked", 3) })
            verify(shown(made.page, "recentShelf"))
            verify(shown(made.page, "playlistShelf"))
            const home = findChild(made.page, "homeTracks").item
            compare(home.title, "En boucle cette semaine")
            compare(home.tracks.length, 10)
            compare(home.source, "home:loop")
            // The carousel: latest album, first playlist, the album before.
            compare(made.hero.carousel.count, 3)
            compare(made.hero.slide.title, "One")
        }

        // In a scroll view, a section out of sight is hidden and keeps its place.
        function test_sections_out_of_sight_are_hidden() {
            const scroll = createTemporaryObject(scrollComponent, root)
            const made = make({ libraryLoaded: true, recentAlbums: [card("album", "a1", "One")],
                                playlists: [card("playlist", "p1", "Mix")], topTracks: tracks("top", 10) },
                              {}, scroll.contentItem)
            scroll.contentHeight = Qt.binding(() => made.page.height)
            const recent = findChild(made.page, "recentShelf")
            const home = findChild(made.page, "homeTracks")
            verify(recent.item.visible)
            verify(!home.item.visible)
            const height = made.page.height
            scroll.contentY = home.y
            verify(home.item.visible)
            verify(!recent.item.visible)
            compare(made.page.height, height)
            compare(home.y + home.height, height)
        }

        function test_liked_tracks_stand_in_for_top_tracks() {
            const made = make({ libraryLoaded: true, savedTracks: tracks("liked", 3) })
            const home = findChild(made.page, "homeTracks").item
            compare(home.title, "Tes titres likés")
            compare(home.tracks.length, 3)
        }

        function test_indicator_switches_the_slide() {
            const made = make()
            const indicator = findChild(made.hero, "indicator2")
            mouseClick(indicator)
            compare(made.hero.carousel.active, 2)
            compare(findChild(made.hero, "slideTitle").text, "Nouveautés")
            compare(made.hero.carousel.elapsed, 0)
        }

        function test_hover_pauses_the_carousel() {
            // The pointer may rest where the panel appears (a test before, the display's own).
            mouseMove(root, root.width - 2, root.height - 2)
            const made = make()
            tryVerify(() => !made.hero.carousel.paused)
            verify(made.hero.carousel.ticking)
            mouseMove(made.hero, 100, 100)
            tryCompare(made.hero.carousel, "paused", true)
            verify(!made.hero.carousel.ticking)
            mouseMove(root, root.width - 2, root.height - 2)
            tryCompare(made.hero.carousel, "paused", false)
            verify(made.hero.carousel.ticking)
        }

        function test_reduce_motion_stops_the_beat() {
            const made = make({}, { })
            made.hero.reduceMotion = true
            verify(!made.hero.carousel.ticking)
        }

        // The active backdrop's slow zoom moves with the clock at each step, whether the beat
        // runs or holds under the pointer; under reduced motion there is none.
        function test_backdrop_zoom_data() {
            return [
                { tag: "beat running", hover: false, reduce: false, half: 1.03, full: 1.06 },
                { tag: "beat held by the pointer", hover: true, reduce: false, half: 1.03, full: 1.06 },
                { tag: "reduced motion", hover: false, reduce: true, half: 1, full: 1 },
            ]
        }
        function test_backdrop_zoom(data) {
            mouseMove(root, root.width - 2, root.height - 2)
            const made = make()
            let now = 1000
            made.hero.now = () => now
            made.hero.stepZoom()
            made.hero.reduceMotion = data.reduce
            mouseClick(findChild(made.hero, "indicator1"))
            const backdrop = findChild(made.hero, "backdrop1")
            fuzzyCompare(backdrop.scale, 1, 1e-9)
            if (data.hover)
                mouseMove(made.hero, 100, 100)
            else
                mouseMove(root, root.width - 2, root.height - 2)
            tryCompare(made.hero.carousel, "ticking", !data.hover && !data.reduce)
            now += 4000
            tryVerify(() => Math.abs(backdrop.scale - data.half) < 1e-9, 1000, "scale " + backdrop.scale)
            now += 8000
            tryVerify(() => Math.abs(backdrop.scale - data.full) < 1e-9, 1000, "scale " + backdrop.scale)
            // The slide left behind eases back to its own size.
            mouseClick(findChild(made.hero, "indicator2"))
            tryCompare(backdrop, "scale", 1)
        }

        function test_play_button_follows_the_player() {
            const album = card("album", "a1", "One")
            const made = make({ libraryLoaded: true, recentAlbums: [album] })
            const button = findChild(made.hero, "heroPlayButton")
            verify(button.visible)
            compare(button.text, "Écouter")
            mouseClick(button)
            compare(made.player.calls, ["play spotify:album:a1"])
            made.player.source = "spotify:album:a1"
            made.player.isPlaying = true
            compare(button.text, "Pause")
            mouseClick(button)
            compare(made.player.calls[1], "play spotify:album:a1")
            compare(made.player.isPlaying, false)
            compare(button.text, "Écouter")
        }
    }
}
