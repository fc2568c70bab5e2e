import QtQuick
import QtTest
import Orbel

// The track menu as a row shows it: which rows a track gets, when each row closes the menu
// relative to its action, the playlist pane with the store's states, the new-playlist prompt,
// the failure alert, and the right-click that opens the menu at a point.
Item {
    id: root
    width: 900
    height: 700

    Component { id: actionsComponent; StandInActions {} }
    Component { id: storeComponent; StandInStore {} }
    Component { id: sessionComponent; StandInSession {} }
    Component { id: failureAlertComponent; EditFailureAlert {} }
    Component {
        id: rowComponent
        // A row of a track list as far as the menu is concerned: the button at its end.
        Item {
            id: row
            property var track
            property string removableFrom
            property var actions
            property var store
            property var session
            readonly property alias button: button
            width: 600
            height: 56
            TrackMenu {
                id: button
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                track: row.track
                removableFrom: row.removableFrom
                actions: row.actions
                store: row.store
                session: row.session
            }
        }
    }

    TestCase {
        name: "TrackMenu"
        when: windowShown

        function initTestCase() {
            UserDefaults.setValue("language", "fr")
        }
        function cleanupTestCase() {
            UserDefaults.setValue("language", undefined)
        }

        function track(id, albumId) {
            return Format.track({ id: id, title: "Sous le ciel", artist: "Lune", album: "Nuit",
                                  albumId: albumId === undefined ? "al1" : albumId, duration: 200 })
        }
        function make(t, removableFrom) {
            const actions = createTemporaryObject(actionsComponent, root)
            const store = createTemporaryObject(storeComponent, root)
            const session = createTemporaryObject(sessionComponent, root)
            const row = createTemporaryObject(rowComponent, root, {
                y: 300, track: t, removableFrom: removableFrom || "",
                actions: actions, store: store, session: session })
            return { row: row, menu: row.button.menu, actions: actions, store: store, session: session }
        }
        function openMenu(made) {
            mouseClick(findChild(made.row.button, "trackMenuButton"))
            tryVerify(() => made.menu.popover && made.menu.popover.opened)
            return made.menu.popover
        }
        function item(made, name) {
            return findChild(made.menu.popover.contentItem, name)
        }
        function shownNames(column) {
            const names = []
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (child.visible && child.objectName !== "")
                    names.push(child.objectName)
            }
            return names
        }

        function test_rows_data() {
            return [
                { tag: "Deezer track, no album, not removable", id: "deezer:3135556", albumId: "", removableFrom: "",
                  rows: ["share", "like", "addToPlaylist", "addToQueue", "playNext", "station"] },
                { tag: "Spotify track in an editable playlist", id: "spotify:4uLU6h", albumId: "al1", removableFrom: "pl1",
                  rows: ["share", "like", "addToPlaylist", "addToQueue", "playNext", "station", "album", "divider", "remove"] },
                { tag: "unknown service, even when removable", id: "tidal:77", albumId: "al1", removableFrom: "pl1",
                  rows: ["addToQueue", "playNext"] },
                { tag: "id without a colon", id: "spotify", albumId: "al1", removableFrom: "",
                  rows: ["addToQueue", "playNext"] }
            ]
        }
        function test_rows(data) {
            const made = make(track(data.id, data.albumId), data.removableFrom)
            openMenu(made)
            compare(shownNames(item(made, "mainRows")), data.rows)
            compare(item(made, "addToQueue").title, "Ajouter à la file d'attente")
            compare(item(made, "addToPlaylist").trailingSymbol, "chevron.right")
        }

        function test_rows_close_around_their_action_data() {
            return [
                { tag: "like closes first", row: "like", call: "like spotify:1", closesAtOnce: true },
                { tag: "station closes first", row: "station", call: "station spotify:1", closesAtOnce: true },
                { tag: "album closes after navigating", row: "album", call: "album spotify:1", closesAtOnce: true },
                { tag: "remove closes at once", row: "remove", call: "remove spotify:1 pl1", closesAtOnce: true },
                { tag: "queue closes once the player took the track", row: "addToQueue", call: "queue spotify:1", closesAtOnce: false },
                { tag: "play next likewise", row: "playNext", call: "next spotify:1", closesAtOnce: false }
            ]
        }
        function test_rows_close_around_their_action(data) {
            const made = make(track("spotify:1"), "pl1")
            openMenu(made)
            mouseClick(item(made, data.row))
            compare(made.actions.calls, [data.call])
            compare(made.menu.open, !data.closesAtOnce)
            if (!data.closesAtOnce) {
                made.actions.settle(undefined)
                compare(made.menu.open, false)
            }
            tryCompare(made.menu, "popover", null)
        }

        // The window's alert shows a failed edit, even once the row that sent it is gone.
        function test_failed_edit_shows_the_alert_data() {
            return [
                { tag: "row still there", rowGoes: false },
                { tag: "row gone before the answer", rowGoes: true }
            ]
        }
        function test_failed_edit_shows_the_alert(data) {
            const made = make(track("spotify:1"))
            const host = createTemporaryObject(failureAlertComponent, root, { actions: made.actions })
            openMenu(made)
            mouseClick(item(made, "like"))
            verify(!made.menu.open)
            if (data.rowGoes)
                made.row.destroy()
            made.actions.settle("Spotify ne permet pas cette action.")
            tryVerify(() => host.alert && host.alert.opened)
            compare(host.alert.title, "Spotify ne permet pas cette action.")
            const ok = findChild(host.alert.contentItem, "cancelButton")
            compare(ok.text, "OK")
            mouseClick(ok)
            compare(made.actions.failure, "")
            tryCompare(host, "alert", null)
        }

        function test_success_shows_nothing() {
            const made = make(track("spotify:1"))
            const host = createTemporaryObject(failureAlertComponent, root, { actions: made.actions })
            openMenu(made)
            mouseClick(item(made, "like"))
            made.actions.settle("")
            compare(host.alert, null)
        }

        function test_pane_follows_the_store() {
            const made = make(track("deezer:9"))
            openMenu(made)
            made.store.loads = []
            mouseClick(item(made, "addToPlaylist"))
            verify(made.menu.open)
            compare(made.store.loads, ["deezer"])
            verify(!item(made, "mainRows").visible)
            // Nobody answered yet: the indicator.
            verify(item(made, "loading").visible)
            verify(!item(made, "loadFailed").visible)

            made.store.loadFailed = ["deezer"]
            verify(!item(made, "loading").visible)
            verify(item(made, "loadFailed").visible)
            mouseClick(item(made, "retry"))
            compare(made.store.loads, ["deezer", "deezer"])

            made.store.loadFailed = []
            made.store.setList("deezer", [])
            verify(item(made, "empty").visible)
            verify(!item(made, "loadFailed").visible)

            made.store.setList("deezer", [{ provider: "deezer", id: "p1", title: "Soir" },
                                          { provider: "deezer", id: "p2", title: "Matin" },
                                          { provider: "deezer", id: "p3", title: "Route" }])
            verify(!item(made, "empty").visible)
            const list = item(made, "playlists")
            list.forceLayout()
            compare(list.count, 3)
            compare(list.height, 3 * 38)

            mouseClick(list.itemAtIndex(1))
            compare(made.menu.open, false)
            compare(made.actions.calls, ["add deezer:9 p2"])
        }

        function test_long_pane_scrolls_within_260_points() {
            const made = make(track("deezer:9"))
            const twenty = []
            for (let i = 0; i < 20; ++i)
                twenty.push({ provider: "deezer", id: "p" + i, title: "Playlist " + i })
            made.store.setList("deezer", twenty)
            openMenu(made)
            mouseClick(item(made, "addToPlaylist"))
            const list = item(made, "playlists")
            list.forceLayout()
            compare(list.height, 260)
            verify(list.interactive)
        }

        function test_reopening_starts_at_the_main_rows() {
            const made = make(track("deezer:9"))
            openMenu(made)
            mouseClick(item(made, "addToPlaylist"))
            verify(made.menu.pane)
            keyClick(Qt.Key_Escape)
            tryCompare(made.menu, "open", false)
            openMenu(made)
            verify(!made.menu.pane)
            verify(item(made, "mainRows").visible)
        }

        function test_artwork_of_a_pane_row() {
            const made = make(track("deezer:9"))
            made.session.playlists = [
                Format.card({ source: "deezer:playlist:p1", provider: "deezer", itemId: "p1", title: "Soir",
                              artworkUrl: "https://img.test/p1.jpg" }),
                Format.card({ source: "deezer:playlist:p3", provider: "deezer", itemId: "p3", title: "Route",
                              artworkUrl: "javascript:alert(1)" })
            ]
            made.store.setList("deezer", [{ provider: "deezer", id: "p1", title: "Soir" },
                                          { provider: "deezer", id: "p2", title: "Matin" },
                                          { provider: "deezer", id: "p3", title: "Route" }])
            openMenu(made)
            mouseClick(item(made, "addToPlaylist"))
            const list = item(made, "playlists")
            list.forceLayout()
            compare(list.itemAtIndex(0).artwork, "https://img.test/p1.jpg")
            compare(list.itemAtIndex(1).artwork, "")
            verify(findChild(list.itemAtIndex(1), "placeholder").visible)
            compare(list.itemAtIndex(2).artwork, "")
        }

        function test_new_playlist_prompt_data() {
            return [
                { tag: "the typed name goes to the actions", typed: "  Road trip\t", call: "create deezer:9   Road trip\t", nameAfter: "" },
                { tag: "blank name sends nothing", typed: "   ", call: "", nameAfter: "   " }
            ]
        }
        function test_new_playlist_prompt(data) {
            const made = make(track("deezer:9"))
            openMenu(made)
            mouseClick(item(made, "addToPlaylist"))
            mouseClick(item(made, "newPlaylist"))
            tryVerify(() => made.menu.newPlaylistAlert && made.menu.newPlaylistAlert.opened)
            const alert = made.menu.newPlaylistAlert
            compare(alert.title, "Nouvelle playlist")
            const field = findChild(alert.contentItem, "alertField")
            compare(field.placeholderText, "Nom de la playlist")
            field.text = data.typed
            mouseClick(findChild(alert.contentItem, "acceptButton"))
            compare(made.actions.calls, data.call === "" ? [] : [data.call])
            compare(made.menu.name, data.nameAfter)
            compare(made.menu.naming, false)
            if (data.call !== "")
                compare(made.menu.open, false)
        }

        function test_cancelled_prompt_empties_the_name() {
            const made = make(track("deezer:9"))
            openMenu(made)
            mouseClick(item(made, "addToPlaylist"))
            mouseClick(item(made, "newPlaylist"))
            tryVerify(() => made.menu.newPlaylistAlert && made.menu.newPlaylistAlert.opened)
            findChild(made.menu.newPlaylistAlert.contentItem, "alertField").text = "Brouillon"
            mouseClick(findChild(made.menu.newPlaylistAlert.contentItem, "cancelButton"))
            compare(made.menu.name, "")
            compare(made.actions.calls, [])
        }

        function test_share_choices_leave_the_menu_open_data() {
            return [
                { tag: "copy the link", choice: "copyLink", call: "copy https://share.test/spotify:1" },
                { tag: "open it in the browser", choice: "openLink", call: "open https://share.test/spotify:1" }
            ]
        }
        function test_share_choices_leave_the_menu_open(data) {
            const made = make(track("spotify:1"))
            openMenu(made)
            const share = item(made, "share")
            mouseClick(share)
            verify(share.choosing)
            let picker = null
            tryVerify(() => (picker = findChild(share, "sharePicker")) !== null && picker.opened)
            mouseClick(findChild(picker.contentItem, data.choice))
            compare(made.actions.calls, [data.call])
            compare(share.choosing, false)
            verify(made.menu.open)
        }

        function test_right_click_opens_at_the_point() {
            const made = make(track("spotify:1"), "pl1")
            TrackHooks.trackMenuRequested(made.row.track, "pl1", made.row, Qt.point(120, 30))
            verify(made.menu.open)
            compare(made.menu.host, made.row)
            compare(made.menu.point, Qt.point(120, 30))
            tryVerify(() => made.menu.popover && made.menu.popover.opened)
            // Beside the 1 × 1 point, on its trailing side, centred on it.
            compare(made.menu.popover.x, 121)
            compare(made.menu.popover.y, 30.5 - made.menu.popover.height / 2)

            // A request for another row leaves this menu alone.
            keyClick(Qt.Key_Escape)
            tryCompare(made.menu, "open", false)
            const other = make(track("spotify:2"))
            TrackHooks.trackMenuRequested(other.row.track, "", other.row, Qt.point(5, 5))
            verify(!made.menu.open)
            verify(other.menu.open)
        }
    }
}
