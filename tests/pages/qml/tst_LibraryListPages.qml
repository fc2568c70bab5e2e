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
    Component { id: playlistsComponent; PlaylistsPage { width: 900 } }
    Component { id: albumsComponent; AlbumsPage { width: 900 } }
    Component { id: songsComponent; SongsPage { width: 900 } }
    Component { id: recentComponent; RecentPage { width: 900 } }
    // The page column: a scroll view the page does not own.
    Component {
        id: columnComponent
        Flickable {
            width: 900
            height: 600
            contentHeight: contentItem.childrenRect.height
        }
    }

    TestCase {
        name: "LibraryListPages"
        when: windowShown

        function initTestCase() { UserDefaults.setValue("language", "fr") }
        function cleanupTestCase() { UserDefaults.setValue("language", null) }

        function card(provider, kind, id) {
            return Format.card({ source: provider + ":" + kind + ":" + id, provider: provider, itemId: id,
                                 title: kind + " " + id, subtitle: "" })
        }
        function playlists(providers) {
            return providers.map((p, i) => card(p, "playlist", String(i)))
        }
        function tracks(prefix, count, duration) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(Format.track({ id: "deezer:" + prefix + i, title: prefix + " " + i, artist: "A",
                                         duration: duration === undefined ? 180 : duration }))
            return list
        }
        function make(component, library) {
            const session = createTemporaryObject(sessionComponent, root, library || {})
            const player = createTemporaryObject(playerComponent, root)
            const router = createTemporaryObject(routerComponent, root)
            const page = createTemporaryObject(component, root, { session: session, player: player })
            if (page.router !== undefined)
                page.router = router
            return { page: page, session: session, player: player, router: router }
        }
        function shown(page, name) {
            const item = findChild(page, name)
            return !!item && item.visible
        }
        function lead(page) {
            return findChild(page, "pageHeader").lead
        }

        function test_playlists_filter_data() {
            return [
                { tag: "one service: no chips", providers: ["spotify", "spotify"], preferred: "", chips: false, lead: "2 playlists" },
                { tag: "preferred service pre-selected", providers: ["spotify", "deezer", "deezer"], preferred: "deezer",
                  chips: true, lead: "2 playlists" },
                { tag: "preferred service without playlists", providers: ["spotify", "deezer"], preferred: "apple_music",
                  chips: true, lead: "2 playlists" },
                { tag: "exactly one shown", providers: ["spotify", "deezer"], preferred: "deezer", chips: true, lead: "1 playlist" }
            ]
        }
        function test_playlists_filter(data) {
            const made = make(playlistsComponent, { libraryLoaded: true, playlists: playlists(data.providers),
                                                    preferredProviderId: data.preferred })
            compare(shown(made.page, "chips"), data.chips)
            compare(lead(made.page), data.lead)
        }

        function test_picking_a_chip_holds_against_the_preference() {
            const made = make(playlistsComponent, { libraryLoaded: true, preferredProviderId: "deezer",
                                                    playlists: playlists(["spotify", "deezer", "spotify"]) })
            compare(lead(made.page), "1 playlist")
            mouseClick(findChild(made.page, "chip-spotify"))
            compare(lead(made.page), "2 playlists")
            verify(findChild(made.page, "chip-spotify").selected)
            mouseClick(findChild(made.page, "chip-all"))
            compare(lead(made.page), "3 playlists")
            // The preference changes later: the pick still holds.
            made.session.preferredProviderId = "spotify"
            compare(lead(made.page), "3 playlists")
            // The picked service loses its playlists while others remain: an empty grid, no notice.
            mouseClick(findChild(made.page, "chip-deezer"))
            made.session.playlists = playlists(["spotify", "spotify"])
            compare(lead(made.page), "0 playlists")
            verify(!shown(made.page, "emptyNotice"))
        }

        function test_playlists_empty_notice_waits_for_the_library() {
            const made = make(playlistsComponent, { libraryLoaded: false })
            verify(!shown(made.page, "emptyNotice"))
            made.session.libraryLoaded = true
            verify(shown(made.page, "emptyNotice"))
            compare(findChild(made.page, "emptyNotice").text, "Aucune playlist dans tes services liés pour l'instant.")
        }

        function test_grid_builds_the_cards_and_opens_one() {
            const made = make(playlistsComponent, { libraryLoaded: true, playlists: playlists(["spotify", "deezer", "deezer"]) })
            const grid = findChild(made.page, "cardGrid")
            // 900 points: four columns of at least 170 (five would need 930).
            compare(grid.cellWidth, (900 + 20) / 4)
            grid.forceLayout()
            compare(grid.count, 3)
            const first = grid.itemAtIndex(0)
            mouseClick(first, 40, 40)
            compare(made.router.route.kind, Route.Collection)
            compare(made.router.route.card.source, "spotify:playlist:0")
        }

        function test_albums_lead_and_notice_data() {
            return [
                { tag: "one album", count: 1, loaded: true, lead: "1 album", notice: false },
                { tag: "several", count: 4, loaded: true, lead: "4 albums", notice: false },
                { tag: "none, loaded", count: 0, loaded: true, lead: "0 albums", notice: true },
                { tag: "none, loading", count: 0, loaded: false, lead: "0 albums", notice: false }
            ]
        }
        function test_albums_lead_and_notice(data) {
            const albums = []
            for (let i = 0; i < data.count; ++i)
                albums.push(card("spotify", "album", String(i)))
            const made = make(albumsComponent, { libraryLoaded: data.loaded, recentAlbums: albums })
            compare(lead(made.page), data.lead)
            compare(shown(made.page, "emptyNotice"), data.notice)
        }

        function test_songs_page_data() {
            return [
                { tag: "59 min 59 s", count: 14, total: 3599, loaded: true, meta: "14 titres · 59 min", list: true, notice: false },
                { tag: "one short track", count: 1, total: 40, loaded: true, meta: "1 titre", list: true, notice: false },
                { tag: "none, loaded", count: 0, total: 0, loaded: true, meta: "0 titres", list: false, notice: true },
                { tag: "none, loading", count: 0, total: 0, loaded: false, meta: "0 titres", list: true, notice: false }
            ]
        }
        function test_songs_page(data) {
            const list = tracks("liked", data.count, data.count > 0 ? data.total / data.count : 0)
            const made = make(songsComponent, { libraryLoaded: data.loaded, savedTracks: list })
            const header = findChild(made.page, "collectionHeader")
            compare(header.meta, data.meta)
            compare(header.source, "liked")
            compare(header.symbol, "heart.fill")
            compare(shown(made.page, "trackListSlot"), data.list)
            compare(shown(made.page, "emptyNotice"), data.notice)
        }

        function test_liked_row_plays_the_liked_list() {
            const made = make(songsComponent, { libraryLoaded: true, savedTracks: tracks("liked", 4) })
            const table = findChild(made.page, "trackList")
            table.forceLayout()
            const row = table.itemAtIndex(2)
            mouseClick(row, 30, row.height / 2)
            compare(made.player.calls, ["tracks liked liked 0|liked 1|liked 2|liked 3 2 false"])
        }

        // In the scrolling page column only the rows in view exist, and they follow the scroll.
        function test_long_liked_list_builds_only_the_rows_in_view() {
            const column = createTemporaryObject(columnComponent, root)
            const session = createTemporaryObject(sessionComponent, root, { libraryLoaded: true,
                                                                            savedTracks: tracks("liked", 2000) })
            const page = songsComponent.createObject(column.contentItem, { session: session })
            const table = findChild(page, "trackList")
            table.forceLayout()
            verify(page.implicitHeight > 2000 * 50, page.implicitHeight)
            verify(table.height <= 600)
            const built = () => array(table.contentItem.children).filter(c => c.track !== undefined && c.visible).length
            verify(built() > 0 && built() < 40, built())
            verify(table.itemAtIndex(0) !== null)

            column.contentY = page.implicitHeight / 2
            table.forceLayout()
            verify(built() < 40, built())
            verify(table.itemAtIndex(0) === null)
            const middle = table.indexAt(10, table.contentY + table.height / 2)
            verify(middle > 900 && middle < 1100, middle)
            // The row under the middle of the scroll view is where the page says it is.
            const row = table.itemAtIndex(middle)
            const inColumn = row.mapToItem(column.contentItem, 0, 0).y
            verify(inColumn >= column.contentY && inColumn < column.contentY + column.height)
        }

        function array(list) {
            const items = []
            for (let i = 0; i < list.length; ++i)
                items.push(list[i])
            return items
        }

        function test_recent_sections_data() {
            return [
                { tag: "everything empty, loaded", liked: 0, albums: 0, played: 0, loaded: true,
                  notice: true, likedList: false, shelf: false, playedList: false },
                { tag: "everything empty, loading", liked: 0, albums: 0, played: 0, loaded: false,
                  notice: false, likedList: false, shelf: false, playedList: false },
                { tag: "liked only", liked: 3, albums: 0, played: 0, loaded: true,
                  notice: false, likedList: true, shelf: false, playedList: false },
                { tag: "one album only", liked: 0, albums: 1, played: 0, loaded: true,
                  notice: false, likedList: false, shelf: true, playedList: false },
                { tag: "everything", liked: 2, albums: 2, played: 2, loaded: true,
                  notice: false, likedList: true, shelf: true, playedList: true }
            ]
        }
        function test_recent_sections(data) {
            const albums = []
            for (let i = 0; i < data.albums; ++i)
                albums.push(card("deezer", "album", String(i)))
            const made = make(recentComponent, { libraryLoaded: data.loaded, savedTracks: tracks("liked", data.liked),
                                                 recentAlbums: albums, recentTracks: tracks("played", data.played) })
            compare(shown(made.page, "emptyNotice"), data.notice)
            compare(shown(made.page, "likedTracks"), data.likedList)
            compare(shown(made.page, "albumShelf"), data.shelf)
            compare(shown(made.page, "playedTracks"), data.playedList)
        }

        function test_recent_lists_play_only_what_they_show() {
            const made = make(recentComponent, { libraryLoaded: true, savedTracks: tracks("liked", 25),
                                                 recentTracks: tracks("played", 35) })
            const liked = findChild(made.page, "likedTracks").item
            const played = findChild(made.page, "playedTracks").item
            compare(liked.tracks.length, 10)
            compare(liked.source, "library:recent-liked")
            compare(played.tracks.length, 20)
            compare(played.source, "library:recent-played")
            const rows = findChild(made.page, "likedTracks").item
            // The fifth row of the liked list queues the ten liked tracks from index 4.
            const fifth = rowOf(rows, 4)
            verify(fifth)
            mouseClick(fifth, 40, fifth.height / 2)
            compare(made.player.calls.length, 1)
            const call = made.player.calls[0].split(" ")
            compare(call[1], "library:recent-liked")
            compare(made.player.calls[0].split("|").length, 10)
            compare(call[call.length - 2], "4")
        }

        function rowOf(list, index) {
            const found = []
            collect(list, found)
            return found.filter(r => r.index === index)[0]
        }
        function collect(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.tracks !== undefined && child.index !== undefined && child.showSource !== undefined)
                    found.push(child)
                else
                    collect(child, found)
            }
        }
    }
}
