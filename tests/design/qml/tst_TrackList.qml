import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 1000
    height: 700

    Component { id: playerComponent; StandInPlayer {} }
    Component { id: listComponent; TrackList { width: 900; height: 640 } }
    Component { id: columnsComponent; TrackColumns {} }

    TestCase {
        name: "TrackList"
        when: windowShown

        // QML object lists are no JavaScript arrays here: copy one to use array methods.
        function array(list) {
            const items = []
            for (let i = 0; i < list.length; ++i)
                items.push(list[i])
            return items
        }

        function track(id, title, artist) {
            return Format.track({ id: "spotify:" + id, title: title, artist: artist, album: "Album", duration: 200 })
        }
        // Given (date-added) order: titles and artists chosen so each order differs.
        function tracks() {
            return [
                track("1", "Song 10", "Cleo"),
                track("2", "Song 2", "abel"),
                track("3", "Alpha", "Bruno"),
                track("4", "Song 2", "Dana"),
                track("5", "Zulu", "Anna"),
                track("6", "Mid", "Eve")
            ]
        }
        function make(props) {
            const player = createTemporaryObject(playerComponent, root)
            const list = createTemporaryObject(listComponent, root,
                Object.assign({ source: "liked", tracks: tracks(), player: player }, props || {}))
            list.forceLayout()
            return { list: list, player: player }
        }
        function shownTitles(list) {
            list.forceLayout()
            const titles = []
            for (let i = 0; i < list.count; ++i)
                titles.push(list.itemAtIndex(i).track.title)
            return titles
        }
        function clickRow(list, index) {
            list.positionViewAtIndex(index, ListView.Contain)
            const row = list.itemAtIndex(index)
            verify(row)
            // On the number column, away from the artist links and the menu.
            mouseClick(row, 30, row.height / 2)
        }

        function test_orders() {
            const made = make()
            compare(shownTitles(made.list), ["Song 10", "Song 2", "Alpha", "Song 2", "Zulu", "Mid"])
            made.list.order = Format.Title
            // Digits by value; the two "Song 2" keep their given order.
            compare(shownTitles(made.list), ["Alpha", "Mid", "Song 2", "Song 2", "Song 10", "Zulu"])
            compare(made.list.itemAtIndex(2).track.id, "spotify:2")
            compare(made.list.itemAtIndex(3).track.id, "spotify:4")
            made.list.order = Format.Artist
            compare(shownTitles(made.list), ["Song 2", "Zulu", "Alpha", "Song 10", "Song 2", "Mid"])
            made.list.order = Format.Added
            compare(shownTitles(made.list), ["Song 10", "Song 2", "Alpha", "Song 2", "Zulu", "Mid"])
        }

        function test_sort_menu_sets_the_order() {
            const made = make()
            const menu = findChild(made.list.headerItem, "sortMenu")
            verify(menu)
            mouseClick(menu)
            verify(menu.open)
            menu.chosen(Format.Artist)
            compare(made.list.order, Format.Artist)
            compare(menu.order, Format.Artist)
        }

        function test_sort_menu_label_follows_order_and_language() {
            const before = UserDefaults.value("language")
            UserDefaults.setValue("language", "fr")
            const made = make()
            const menu = findChild(made.list.headerItem, "sortMenu")
            const label = menu.contentItem.children[1]
            compare(label.text, "Trier par : Date d'ajout")
            made.list.order = Format.Title
            compare(label.text, "Trier par : Titre")
            UserDefaults.setValue("language", "en")
            compare(label.text, "Sort by: Title")
            UserDefaults.setValue("language", before === undefined ? null : before)
        }

        function test_click_plays_the_shown_list_from_the_row() {
            const made = make()
            made.list.order = Format.Artist
            clickRow(made.list, 5)
            compare(made.player.calls, ["tracks liked Song 2|Zulu|Alpha|Song 10|Song 2|Mid 5 false"])
        }

        function test_current_row_is_marked_and_toggles() {
            const made = make()
            made.player.source = "liked"
            made.player.current = tracks()[2]
            made.player.isPlaying = true
            compare(made.list.currentRow, 2)
            const row = made.list.itemAtIndex(2)
            verify(row.current)
            verify(findChild(row, "equalizer").visible)
            verify(!findChild(row, "number").visible)
            verify(!made.list.itemAtIndex(1).current)
            clickRow(made.list, 2)
            clickRow(made.list, 2)
            compare(made.player.calls, ["toggle", "toggle"])
            verify(made.player.isPlaying)
            // The mark follows the row when the order changes.
            made.list.order = Format.Title
            compare(made.list.currentRow, 0)
            verify(made.list.itemAtIndex(0).current)
        }

        function test_same_track_from_another_source_is_not_current() {
            const made = make()
            made.player.source = "spotify:playlist:9"
            made.player.current = tracks()[2]
            compare(made.list.currentRow, -1)
            const row = made.list.itemAtIndex(2)
            verify(!row.current)
            verify(findChild(row, "number").visible)
            clickRow(made.list, 2)
            compare(made.player.calls, ["tracks liked Song 10|Song 2|Alpha|Song 2|Zulu|Mid 2 false"])
        }

        function test_right_click_opens_the_menu_at_the_point() {
            const made = make({ editablePlaylistId: "p9" })
            const requests = []
            const record = (track, removableFrom, anchor, point) => requests.push([track.title, removableFrom, point.x, point.y])
            TrackHooks.trackMenuRequested.connect(record)
            const row = made.list.itemAtIndex(1)
            mouseClick(row, 10, 5, Qt.RightButton)
            // The track menu, when the module has one, now covers that spot: close it first.
            keyClick(Qt.Key_Escape)
            mouseClick(row, 200, 5, Qt.RightButton)
            TrackHooks.trackMenuRequested.disconnect(record)
            compare(requests, [["Song 2", "p9", 10, 5], ["Song 2", "p9", 200, 5]])
            // A right-click plays nothing; a left click still reaches the row.
            compare(made.player.calls, [])
            clickRow(made.list, 1)
            compare(made.player.calls.length, 1)
        }

        function test_hover_shows_the_play_symbol() {
            const made = make()
            const row = made.list.itemAtIndex(1)
            mouseMove(row, row.width / 2, row.height / 2)
            tryCompare(row, "hovering", true)
            verify(findChild(row, "playSymbol").visible)
            verify(!findChild(row, "number").visible)
        }

        function test_add_row_needs_card_and_playlist() {
            const card = Format.card({ source: "spotify:playlist:p", provider: "spotify", itemId: "p", title: "P" })
            const both = make({ editablePlaylistId: "p", addCard: card })
            both.list.positionViewAtEnd()
            const row = findChild(both.list.footerItem, "addRow")
            verify(row.visible)
            compare(row.index, 6)
            const cardOnly = make({ addCard: card })
            verify(!findChild(cardOnly.list.footerItem, "addRow").visible)
            const idOnly = make({ editablePlaylistId: "p" })
            verify(!findChild(idOnly.list.footerItem, "addRow").visible)
        }

        function test_long_list_builds_only_visible_rows() {
            const many = []
            for (let i = 0; i < 10000; ++i)
                many.push(track(String(i), "Track " + i, "Artist"))
            const made = make({ tracks: many })
            compare(made.list.count, 10000)
            let rows = 0
            for (const child of array(made.list.contentItem.children))
                if (child instanceof TrackRow)
                    ++rows
            verify(rows > 0 && rows < 40, "rows built: " + rows)
        }

        function test_column_widths_data() {
            return [
                { tag: "no room", width: 216, title: 0, album: 0 },
                { tag: "narrower than the fixed part", width: 100, title: 0, album: 0 },
                { tag: "1.4 to 1", width: 456, title: 140, album: 100 }
            ]
        }
        function test_column_widths(data) {
            const columns = createTemporaryObject(columnsComponent, root, { width: data.width })
            fuzzyCompare(columns.title, data.title, 1e-9)
            fuzzyCompare(columns.album, data.album, 1e-9)
        }
    }
}
