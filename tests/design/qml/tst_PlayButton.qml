import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 400
    height: 300

    Component { id: playerComponent; StandInPlayer {} }
    Component { id: buttonComponent; PlayButton {} }

    TestCase {
        name: "PlayButton"
        when: windowShown

        function make(source, state) {
            const player = createTemporaryObject(playerComponent, root, state || {})
            const button = createTemporaryObject(buttonComponent, root, { source: source, player: player, x: 50, y: 50 })
            return { player: player, button: button }
        }
        function shows(button) {
            const shown = ["arrows", "pause", "equalizer", "play"].filter(n => findChild(button, n).visible)
            compare(shown.length, 1, "exactly one icon shows: " + shown)
            return shown[0]
        }

        function test_icon_data() {
            return [
                { tag: "idle", state: {}, hover: false, icon: "play" },
                { tag: "another source plays", state: { source: "b", isPlaying: true }, hover: false, icon: "play" },
                { tag: "current and paused", state: { source: "a", isPlaying: false }, hover: false, icon: "play" },
                { tag: "current and playing", state: { source: "a", isPlaying: true }, hover: false, icon: "equalizer" },
                { tag: "playing under the pointer", state: { source: "a", isPlaying: true }, hover: true, icon: "pause" },
                { tag: "loading", state: { loadingSource: "a" }, hover: false, icon: "arrows" },
                { tag: "loading wins over playing", state: { source: "a", loadingSource: "a", isPlaying: true }, hover: true, icon: "arrows" }
            ]
        }
        function test_icon(data) {
            const made = make("a", data.state)
            if (data.hover)
                mouseMove(made.button, 18, 18)
            tryCompare(made.button, "hovered", data.hover)
            compare(shows(made.button), data.icon)
        }

        function test_click_starts_then_pauses_then_resumes() {
            const made = make("spotify:album:1")
            mouseClick(made.button)
            compare(made.player.calls, ["play spotify:album:1"])
            compare(shows(made.button), "arrows")
            made.player.finishLoading()
            mouseMove(made.button, 2, 2)
            compare(shows(made.button), "pause")
            mouseClick(made.button)
            verify(!made.player.isPlaying)
            compare(shows(made.button), "play")
            mouseClick(made.button)
            verify(made.player.isPlaying)
            // Every click asks the player for the same source with no list: it alone decides.
            compare(made.player.calls, ["play spotify:album:1", "play spotify:album:1", "play spotify:album:1"])
        }

        function test_click_on_another_source_asks_for_that_source() {
            const made = make("deezer:playlist:2", { source: "spotify:album:1", isPlaying: true })
            mouseClick(made.button)
            compare(made.player.calls, ["play deezer:playlist:2"])
            compare(made.player.loadingSource, "deezer:playlist:2")
        }

        function test_hidden_button_is_transparent_lower_and_ignores_clicks() {
            const made = make("a")
            made.button.shown = false
            const face = findChild(made.button, "playFace")
            tryCompare(face, "opacity", 0)
            compare(face.transform[0].y, 4)
            mouseClick(made.button)
            compare(made.player.calls, [])
        }
    }
}
