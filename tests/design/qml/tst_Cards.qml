import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 1000
    height: 700

    Component { id: playerComponent; StandInPlayer {} }
    Component { id: routerComponent; Router {} }
    Component { id: cardComponent; CardView {} }
    Component { id: topComponent; TopTracks {} }

    TestCase {
        name: "Cards"
        when: windowShown

        function array(list) {
            const items = []
            for (let i = 0; i < list.length; ++i)
                items.push(list[i])
            return items
        }
        function card() {
            return Format.card({ source: "spotify:playlist:p1", provider: "spotify", itemId: "p1", title: "Favoris", subtitle: "", trackCount: 3 })
        }
        function makeCard(playerState) {
            const player = createTemporaryObject(playerComponent, root, playerState || {})
            const router = createTemporaryObject(routerComponent, root)
            const view = createTemporaryObject(cardComponent, root, { card: card(), player: player, router: router, x: 20, y: 20 })
            return { view: view, player: player, router: router, button: findChild(view, "playButton") }
        }

        function test_click_opens_the_collection() {
            const made = makeCard()
            mouseClick(made.view, 20, 20)
            compare(made.router.route.kind, Route.Collection)
            compare(made.router.route.card.source, "spotify:playlist:p1")
            compare(made.player.calls, [])
        }

        function test_play_button_plays_without_opening() {
            const made = makeCard()
            mouseMove(made.view, 20, 20)
            tryCompare(made.button, "shown", true)
            tryCompare(findChild(made.button, "playFace"), "opacity", 1)
            mouseClick(made.button)
            compare(made.player.calls, ["play spotify:playlist:p1"])
            compare(made.router.route.kind, Route.Listen)
        }

        function test_play_button_shows_for_hover_current_or_loading_data() {
            return [
                { tag: "idle", state: {}, shown: false },
                { tag: "current", state: { source: "spotify:playlist:p1" }, shown: true },
                { tag: "loading", state: { loadingSource: "spotify:playlist:p1" }, shown: true },
                { tag: "another source", state: { source: "deezer:album:1" }, shown: false }
            ]
        }
        function test_play_button_shows_for_hover_current_or_loading(data) {
            const made = makeCard(data.state)
            compare(made.button.shown, data.shown)
        }

        function test_top_tracks_columns_data() {
            return [
                { tag: "wide: 3 and 2", width: 700, count: 5, first: 3, second: 2 },
                { tag: "narrow: one column", width: 699, count: 5, first: 5, second: 0 },
                { tag: "one track, wide", width: 900, count: 1, first: 1, second: 0 },
                { tag: "no tracks", width: 900, count: 0, first: 0, second: 0 }
            ]
        }
        function test_top_tracks_columns(data) {
            const tracks = []
            for (let i = 0; i < data.count; ++i)
                tracks.push(Format.track({ id: "deezer:" + i, title: "T" + i, artist: "A", duration: 100 }))
            const top = createTemporaryObject(topComponent, root, { width: data.width, tracks: tracks, source: "s" })
            const rows = array(top.children).filter(c => c.spacing === 24)[0]
            const columns = array(rows.children).filter(c => c instanceof Column)
            const visibleRows = column => array(column.children).filter(c => c instanceof TopTrackRow)
            compare(visibleRows(columns[0]).length, data.first)
            compare(columns[1].visible ? visibleRows(columns[1]).length : 0, data.second)
            if (data.second > 0)
                compare(visibleRows(columns[1])[0].index, data.first)
        }
    }
}
