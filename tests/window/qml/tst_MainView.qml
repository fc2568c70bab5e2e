import QtQuick
import QtTest
import Orbel
import OrbelTest

Item {
    id: root
    width: 1100
    height: 680

    Fixtures { id: fx }
    Component { id: routerComponent; Router {} }
    Component { id: toasterComponent; Toaster {} }
    Component { id: layerComponent; FakeWindowLayer {} }
    Component { id: mainComponent; MainView { anchors.fill: parent } }

    TestCase {
        name: "MainView"
        when: windowShown

        property var router
        property var session
        property var player
        property var store
        property var toaster

        function init() {
            router = createTemporaryObject(routerComponent, root)
            session = createTemporaryObject(fx.session, root)
            player = createTemporaryObject(fx.player, root)
            store = createTemporaryObject(fx.store, root)
            toaster = createTemporaryObject(toasterComponent, root)
        }

        function makeMain() {
            return createTemporaryObject(mainComponent, root, {
                router: router, session: session, player: player, playlistStore: store, toaster: toaster })
        }

        function test_columns_at_the_smallest_window() {
            const main = makeMain()
            compare(fx.find(main, "sidebarColumn").width, 256)
            compare(fx.find(main, "pageColumnFrame").width, 524)
            compare(fx.find(main, "panelColumn").width, 320)
            compare(fx.find(main, "pageColumnFrame").x, 256)
        }

        // Steps: "room+"/"room-"/"lyrics+"/"lyrics-" switch an overlay, "hand" leaves full screen
        // as a user would, "rebuild" replaces the main view while the overlays stay as they are.
        function test_full_screen_rule_data() {
            return [
                { tag: "entered from a window and left", full: false, steps: ["room+", "room-"],
                  toggles: 2, fullScreen: false, entered: false },
                { tag: "already full screen stays", full: true, steps: ["room+", "room-"],
                  toggles: 0, fullScreen: true, entered: false },
                { tag: "lyrics over the room change nothing", full: false, steps: ["room+", "lyrics+", "lyrics-"],
                  toggles: 1, fullScreen: true, entered: true },
                { tag: "the last overlay to close leaves", full: false, steps: ["room+", "lyrics+", "lyrics-", "room-"],
                  toggles: 2, fullScreen: false, entered: false },
                { tag: "closing one while the other is open sends no toggle", full: false,
                  steps: ["room+", "lyrics+", "room-"], toggles: 1, fullScreen: true, entered: true },
                { tag: "left by hand: closing sends no toggle", full: false, steps: ["lyrics+", "hand", "lyrics-"],
                  toggles: 1, fullScreen: false, entered: false },
                { tag: "a rebuilt view still leaves its full screen", full: false, steps: ["room+", "rebuild", "room-"],
                  toggles: 2, fullScreen: false, entered: false },
                { tag: "no window: nothing", full: false, window: false, steps: ["room+", "room-"],
                  toggles: 0, fullScreen: false, entered: false },
            ]
        }
        function test_full_screen_rule(data) {
            const layer = createTemporaryObject(layerComponent, root)
            layer.fullScreen = data.full
            layer.hasWindow = data.window !== false
            FullScreenController.layer = layer
            let main = makeMain()
            for (const step of data.steps) {
                if (step === "room+") router.roomOpen = true
                else if (step === "room-") router.roomOpen = false
                else if (step === "lyrics+") router.lyricsOpen = true
                else if (step === "lyrics-") router.lyricsOpen = false
                else if (step === "hand") layer.fullScreen = false
                else if (step === "rebuild") { main.destroy(); wait(0); main = makeMain() }
            }
            compare(layer.toggles, data.toggles)
            compare(layer.fullScreen, data.fullScreen)
            compare(FullScreenController.enteredFullScreen, data.entered)
            FullScreenController.layer = null
        }

        function test_first_show_toggles_nothing() {
            const layer = createTemporaryObject(layerComponent, root)
            FullScreenController.layer = layer
            router.roomOpen = true
            makeMain()
            compare(layer.toggles, 0)
            FullScreenController.layer = null
        }

        function test_failure_alert_twice_in_a_row() {
            const main = makeMain()
            const alert = fx.find(main, "playbackFailureAlert", true)
            verify(!alert.visible)
            player.fail("Ce titre n'est pas disponible sur Deezer.")
            verify(alert.visible)
            compare(fx.find(alert, "alertMessage").text, "Ce titre n'est pas disponible sur Deezer.")
            mouseClick(fx.find(alert, "alertOk"))
            verify(!alert.visible)
            compare(player.cleared, 1)

            // The next failure brings it back with its own message; Escape dismisses it too.
            player.fail("<b>Ce titre</b> n'a pas pu être lu.")
            verify(alert.visible)
            compare(fx.find(alert, "alertMessage").textFormat, Text.PlainText)
            compare(fx.find(alert, "alertMessage").text, "<b>Ce titre</b> n'a pas pu être lu.")
            keyClick(Qt.Key_Escape)
            verify(!alert.visible)
            compare(player.cleared, 2)
        }

        function test_playlists_handed_to_the_store() {
            makeMain()
            // Once on first show, even with an empty library.
            compare(store.calls.length, 1)
            compare(store.calls[0].length, 0)

            const mix = fx.card("spotify:playlist:p1", "Mix")
            session.playlists = [mix]
            compare(store.calls.length, 2)
            compare(store.calls[1][0].title, "Mix")

            // The same cards again (the library was reloaded unchanged): nothing to hand over.
            session.playlists = [fx.card("spotify:playlist:p1", "Mix")]
            compare(store.calls.length, 2)

            // A card that changed in any field is a change.
            session.playlists = [fx.card("spotify:playlist:p1", "Mix", { trackCount: 4 })]
            compare(store.calls.length, 3)
        }

        function test_modal_sheet_blocks_the_columns_only() {
            const main = makeMain()
            router.modalOpen = true
            mouseClick(fx.find(main, "navExplore"))
            compare(router.route.kind, Route.Listen)

            // A toast's undo and the alert's OK still answer.
            const undone = []
            const toast = toaster.make("Titre retiré", Toast.TrackRemoved)
            toaster.setUndoFunction(toast.id, () => undone.push(true))
            toaster.push(toast)
            let undo = null
            tryVerify(() => (undo = fx.find(main, "toastUndo")) !== null && undo.width > 0)
            // The card's entrance: over once it is fully opaque (its move ends with its fade).
            tryVerify(() => { let shown = 1; for (let item = undo; item; item = item.parent) shown *= item.opacity; return shown === 1 })
            mouseClick(undo)
            tryCompare(toaster, "count", 0)
            compare(undone.length, 1)

            player.fail("Ce titre n'a pas pu être lu.")
            mouseClick(fx.find(main, "alertOk"))
            compare(player.cleared, 1)

            router.modalOpen = false
            mouseClick(fx.find(main, "navExplore"))
            compare(router.route.kind, Route.Explore)
        }
    }
}
