import QtQuick
import QtTest
import Orbel
import "../../design/qml" as Design

Item {
    id: root
    width: 1100
    height: 600

    Component { id: playerComponent; Design.StandInPlayer {} }
    Component { id: headerComponent; CollectionHeader { title: "Mix"; eyebrow: "Playlist"; source: "spotify:playlist:p1" } }

    TestCase {
        name: "CollectionHeader"
        when: windowShown

        function initTestCase() { UserDefaults.setValue("language", "fr") }
        function cleanupTestCase() { UserDefaults.setValue("language", null) }

        function tracks(count) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(Format.track({ id: "spotify:t" + i, title: "T" + i, artist: "A", duration: 100 }))
            return list
        }
        function make(props, playerState) {
            const player = createTemporaryObject(playerComponent, root, playerState || {})
            const header = createTemporaryObject(headerComponent, root, Object.assign({ width: 900, player: player }, props || {}))
            return { header: header, player: player, play: findChild(header, "playButton"),
                     shuffle: findChild(header, "shuffleButton") }
        }

        function test_form_by_width_data() {
            return [
                { tag: "699: compact", width: 699, cover: 176, title: 36 },
                { tag: "700: normal", width: 700, cover: 256, title: 48 }
            ]
        }
        function test_form_by_width(data) {
            const made = make({ width: data.width })
            compare(findChild(made.header, "cover").width, data.cover)
            compare(findChild(made.header, "title").font.pixelSize, data.title)
        }

        function test_buttons_follow_the_list_data() {
            return [
                { tag: "still loading", tracks: undefined, play: true, shuffle: false },
                { tag: "empty", tracks: [], play: false, shuffle: false },
                { tag: "loaded", tracks: 3, play: true, shuffle: true }
            ]
        }
        function test_buttons_follow_the_list(data) {
            const made = make({ tracks: typeof data.tracks === "number" ? tracks(data.tracks) : data.tracks })
            compare(made.play.enabled, data.play)
            compare(made.shuffle.enabled, data.shuffle)
        }

        function test_play_data() {
            return [
                { tag: "another source: plays the list from the top", loaded: true, state: { source: "deezer:album:9" },
                  calls: ["tracks spotify:playlist:p1 T0|T1 0 false"], label: "Lecture" },
                { tag: "still loading: the player fetches the source", loaded: false, state: {},
                  calls: ["play spotify:playlist:p1"], label: "Lecture" },
                { tag: "this list plays: pause", loaded: true, state: { source: "spotify:playlist:p1", isPlaying: true },
                  calls: ["toggle"], label: "Pause" },
                { tag: "this list is paused: resume", loaded: true, state: { source: "spotify:playlist:p1", isPlaying: false },
                  calls: ["toggle"], label: "Lecture" }
            ]
        }
        function test_play(data) {
            const made = make({ tracks: data.loaded ? tracks(2) : undefined }, data.state)
            compare(made.play.text, data.label)
            mouseClick(made.play)
            compare(made.player.calls, data.calls)
        }

        function test_shuffle_plays_the_whole_list_shuffled_even_when_current() {
            const made = make({ tracks: tracks(3) }, { source: "spotify:playlist:p1", isPlaying: true })
            mouseClick(made.shuffle)
            compare(made.player.calls, ["tracks spotify:playlist:p1 T0|T1|T2 0 true"])
        }

        function test_cover_and_texts() {
            const made = make({ symbol: "heart.fill", subtitle: "", meta: "Deezer · 2 titres", provider: "" })
            verify(findChild(made.header, "symbolTile").visible)
            verify(!findChild(made.header, "subtitle").visible)
            compare(findChild(made.header, "eyebrow").text, "PLAYLIST")
            compare(findChild(made.header, "meta").text, "Deezer · 2 titres")
            const other = make({ subtitle: "Par <b>moi</b>" })
            verify(!findChild(other.header, "symbolTile").visible)
            const subtitle = findChild(other.header, "subtitle")
            verify(subtitle.visible)
            // Outside text stays plain.
            compare(subtitle.textFormat, Text.PlainText)
        }
    }
}
