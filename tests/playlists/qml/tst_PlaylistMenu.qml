import QtQuick
import QtTest
import Orbel

// The playlist menu from the collection header's button and from a right-click: which rows a
// card gets as the store and the pins change, when each row closes the menu relative to its
// action, and the rename alert.
Item {
    id: root
    width: 900
    height: 700

    Component { id: actionsComponent; StandInActions {} }
    Component { id: storeComponent; StandInStore {} }
    Component { id: sessionComponent; StandInSession {} }
    Component {
        id: buttonComponent
        PlaylistMenu {}
    }
    Component {
        id: sidebarRowComponent
        // A sidebar row: the menu attached to it, opened by a right-click at a point.
        Item {
            id: row
            property alias menu: menu
            readonly property alias modifier: menu.menu
            width: 220
            height: 32
            PlaylistMenu {
                id: menu
                button: false
            }
            RightClickCatcher {
                anchors.fill: parent
                onCaught: point => {
                    menu.point = point
                    menu.open = true
                }
            }
        }
    }

    TestCase {
        name: "PlaylistMenu"
        when: windowShown

        function initTestCase() {
            UserDefaults.setValue("language", "fr")
        }
        function cleanupTestCase() {
            UserDefaults.setValue("language", undefined)
        }

        function card(provider, kind, itemId) {
            return Format.card({ source: provider + ":" + kind + ":" + itemId, provider: provider, itemId: itemId,
                                 title: "Route 66", subtitle: "", trackCount: 3 })
        }
        function make(c) {
            const actions = createTemporaryObject(actionsComponent, root)
            const store = createTemporaryObject(storeComponent, root)
            const session = createTemporaryObject(sessionComponent, root)
            const button = createTemporaryObject(buttonComponent, root, {
                x: 300, y: 200, card: c, actions: actions, store: store, session: session })
            return { button: button, menu: button.menu, actions: actions, store: store, session: session }
        }
        function openMenu(made) {
            mouseClick(findChild(made.button, "playlistMenuButton"))
            tryVerify(() => made.menu.popover && made.menu.popover.opened)
        }
        function item(made, name) {
            return findChild(made.menu.popover.contentItem, name)
        }
        function shownRows(made) {
            const names = []
            for (const name of ["openInService", "pin", "rename", "delete"]) {
                if (item(made, name).visible)
                    names.push(name)
            }
            return names
        }

        function test_rows_data() {
            return [
                { tag: "album", provider: "deezer", kind: "album", itemId: "302127", editable: [], failed: [],
                  rows: ["openInService"] },
                { tag: "album without an id has no page", provider: "spotify", kind: "album", itemId: "", editable: [], failed: [],
                  rows: [] },
                { tag: "Apple Music playlist, even listed", provider: "apple_music", kind: "playlist", itemId: "p.x1",
                  editable: ["p.x1"], failed: [], rows: ["openInService", "pin"] },
                { tag: "Spotify playlist the user may edit", provider: "spotify", kind: "playlist", itemId: "37i9",
                  editable: ["37i9"], failed: [], rows: ["openInService", "pin", "rename", "delete"] },
                { tag: "Deezer playlist the store does not list", provider: "deezer", kind: "playlist", itemId: "908",
                  editable: ["other"], failed: [], rows: ["openInService", "pin"] },
                { tag: "Deezer playlist whose lists failed", provider: "deezer", kind: "playlist", itemId: "908",
                  editable: null, failed: ["deezer"], rows: ["openInService", "pin"] }
            ]
        }
        function test_rows(data) {
            const made = make(card(data.provider, data.kind, data.itemId))
            if (data.editable !== null)
                made.store.setList(data.provider, data.editable.map(id => ({ provider: data.provider, id: id, title: "x" })))
            made.store.loadFailed = data.failed
            openMenu(made)
            compare(shownRows(made), data.rows)
            // The menu asked the store for the service's lists when it was made, for playlists only.
            compare([...new Set(made.store.loads)], data.kind === "playlist" ? [data.provider] : [])
            if (data.rows.length > 0)
                compare(item(made, "openInService").title, "Ouvrir dans " + made.button.card.providerName)
        }

        function test_rows_follow_the_store_and_the_pins_while_open() {
            const made = make(card("spotify", "playlist", "37i9"))
            openMenu(made)
            compare(shownRows(made), ["openInService", "pin"])
            compare(item(made, "pin").title, "Épingler")
            compare(item(made, "pin").symbol, "pin")
            made.store.setList("spotify", [{ provider: "spotify", id: "37i9", title: "Route 66" }])
            compare(shownRows(made), ["openInService", "pin", "rename", "delete"])
            made.session.pinned = ["spotify:playlist:37i9"]
            compare(item(made, "pin").title, "Désépingler")
            compare(item(made, "pin").symbol, "pin.slash")
            compare(item(made, "delete").destructive, true)
        }

        function test_rows_close_around_their_action_data() {
            return [
                { tag: "open in the service, then close", row: "openInService",
                  call: "open https://web.test/spotify:playlist:37i9" },
                { tag: "pin after closing", row: "pin", call: "pin spotify:playlist:37i9" },
                { tag: "delete after closing", row: "delete", call: "delete spotify:playlist:37i9" }
            ]
        }
        function test_rows_close_around_their_action(data) {
            const made = make(card("spotify", "playlist", "37i9"))
            made.store.setList("spotify", [{ provider: "spotify", id: "37i9", title: "Route 66" }])
            openMenu(made)
            mouseClick(item(made, data.row))
            compare(made.actions.calls, [data.call])
            compare(made.menu.open, false)
            tryCompare(made.menu, "popover", null)
        }

        // Whether a visible text drawn inside the field reads its placeholder.
        function shownPlaceholder(field) {
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.visible && child.text === field.placeholderText && child !== field)
                        return true
                    if (walk(child))
                        return true
                }
                return false
            }
            return walk(field)
        }

        function test_rename_alert_data() {
            return [
                { tag: "renamed", accept: true, typed: "  Route 67 ", calls: ["rename spotify:playlist:37i9   Route 67 "] },
                { tag: "cancelled", accept: false, typed: "Route 67", calls: [] }
            ]
        }
        function test_rename_alert(data) {
            const made = make(card("spotify", "playlist", "37i9"))
            made.store.setList("spotify", [{ provider: "spotify", id: "37i9", title: "Route 66" }])
            openMenu(made)
            mouseClick(item(made, "rename"))
            compare(made.menu.open, false)
            tryVerify(() => made.menu.renameAlert && made.menu.renameAlert.opened)
            const alert = made.menu.renameAlert
            compare(alert.title, "Renommer la playlist")
            const field = findChild(alert.contentItem, "alertField")
            // It opens with the current title in the field.
            compare(field.text, "Route 66")
            compare(field.placeholderText, "Nom de la playlist")
            // An emptied field shows its placeholder, and typing hides it again.
            compare(shownPlaceholder(field), false)
            field.text = ""
            compare(shownPlaceholder(field), true)
            field.text = data.typed
            mouseClick(findChild(alert.contentItem, data.accept ? "acceptButton" : "cancelButton"))
            compare(made.actions.calls, data.calls)
            compare(made.menu.renaming, false)
        }

        function test_right_click_opens_at_the_point() {
            const row = createTemporaryObject(sidebarRowComponent, root, { x: 20, y: 300 })
            const store = createTemporaryObject(storeComponent, root)
            row.menu.store = store
            row.menu.actions = createTemporaryObject(actionsComponent, root)
            row.menu.session = createTemporaryObject(sessionComponent, root)
            row.menu.card = card("deezer", "playlist", "908")
            compare(row.menu.width, 0)
            mouseClick(row, 40, 10, Qt.RightButton)
            verify(row.menu.open)
            const popover = row.modifier.popover
            tryVerify(() => popover && popover.opened)
            compare(popover.parent, row)
            compare(popover.x, 41)
            compare(popover.y, 10.5 - popover.height / 2)
            compare(store.loads, ["deezer"])
        }
    }
}
