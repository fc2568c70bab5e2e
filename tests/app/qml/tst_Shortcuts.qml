import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 300
    height: 200

    // A player with the members the commands use, counting what they ask of it.
    QtObject {
        id: fakePlayer
        property bool hasCurrent: true
        property bool isPlaying: false
        property bool shuffle: false
        property int repeatMode: 0
        property var calls: []
        function togglePlay() { calls.push("toggle"); isPlaying = !isPlaying }
        function skipForward() { calls.push("next") }
        function skipBack() { calls.push("previous") }
        function switchShuffle() { calls.push("shuffle"); shuffle = !shuffle }
    }

    PlaybackShortcuts {
        id: shortcuts
        player: fakePlayer
        router: null
    }

    TestCase {
        name: "Shortcuts"
        when: windowShown

        function init() {
            UserDefaults.setValue("shortcuts", undefined)
            UserDefaults.setValue("language", "fr")
            fakePlayer.calls = []
            fakePlayer.hasCurrent = true
            fakePlayer.isPlaying = false
            fakePlayer.shuffle = false
            fakePlayer.repeatMode = 0
            root.forceActiveFocus()
        }

        function table() { return shortcuts.commands.items }

        function test_table_with_shortcuts_on() {
            verify(shortcuts.shortcutsOn)   // absent setting counts as on
            compare(table().map(i => i.title),
                    ["Lecture", "Titre suivant", "Titre précédent", "Lecture aléatoire", "Répéter le titre"])
            compare(table().map(i => i.shortcut), ["Space", "Ctrl+Right", "Ctrl+Left", "Ctrl+S", "Ctrl+R"])
            compare(table().map(i => i.separatorBefore), [false, false, false, true, false])
        }

        function test_table_with_shortcuts_off() {
            UserDefaults.setValue("shortcuts", false)
            verify(!shortcuts.shortcutsOn)
            compare(table().map(i => i.shortcut), ["", "", "", "", ""])
            compare(table()[0].title, "Lecture")
        }

        function test_titles_follow_the_player() {
            fakePlayer.isPlaying = true
            fakePlayer.shuffle = true
            fakePlayer.repeatMode = 1
            compare(table().map(i => i.title),
                    ["Pause", "Titre suivant", "Titre précédent", "Désactiver l'aléatoire", "Ne plus répéter"])
        }

        function test_titles_follow_the_language() {
            UserDefaults.setValue("language", "en")
            compare(shortcuts.commands.menuTitle, "Play")
            compare(table()[1].title, "Next track")
            UserDefaults.setValue("language", "fr")
            compare(shortcuts.commands.menuTitle, "Lecture")
        }

        function test_no_current_track_disables_transport_only() {
            fakePlayer.hasCurrent = false
            compare(table().map(i => i.enabled), [false, false, false, true, true])
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(fakePlayer.calls, ["shuffle"])
        }

        function test_keys_drive_the_player() {
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            keyClick(Qt.Key_Left, Qt.ControlModifier)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(fakePlayer.calls, ["toggle", "next", "previous", "shuffle"])
            compare(table()[0].title, "Pause")
        }

        function test_repeat_key_twice_returns_to_off() {
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(fakePlayer.repeatMode, 1)
            compare(table()[4].title, "Ne plus répéter")
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(fakePlayer.repeatMode, 0)
            compare(table()[4].title, "Répéter le titre")
        }

        function test_keys_do_nothing_with_shortcuts_off() {
            UserDefaults.setValue("shortcuts", false)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(fakePlayer.calls, [])
            compare(fakePlayer.repeatMode, 0)
            // The items still work from the menu.
            shortcuts.commands.trigger("toggle")
            compare(fakePlayer.calls, ["toggle"])
        }
    }
}
