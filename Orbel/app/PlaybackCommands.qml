import QtQuick
import Orbel

// The playback menu's table: one entry per item with its title (in the active language), its key
// while the "shortcuts" setting is on, and whether it is enabled. The menu and the window's
// shortcuts are both built from it, so they can never disagree.
QtObject {
    id: commands
    // The player the items read and drive; any object with the same members will do (tests).
    property var player: App.player
    property bool shortcutsOn: Settings.shortcuts

    readonly property bool hasCurrent: player ? player.hasCurrent : false
    readonly property bool playing: player ? player.isPlaying : false
    readonly property bool shuffleOn: player ? player.shuffle : false
    readonly property bool repeatOne: player ? player.repeatMode === 1 : false

    function key(sequence) { return shortcutsOn ? sequence : "" }

    readonly property string menuTitle: Tr.t("Lecture")
    readonly property var items: [
        { command: "toggle", title: playing ? Tr.t("Pause") : Tr.t("Lecture"), shortcut: key("Space"),
          enabled: hasCurrent, separatorBefore: false },
        { command: "next", title: Tr.t("Titre suivant"), shortcut: key("Ctrl+Right"),
          enabled: hasCurrent, separatorBefore: false },
        { command: "previous", title: Tr.t("Titre précédent"), shortcut: key("Ctrl+Left"),
          enabled: hasCurrent, separatorBefore: false },
        { command: "shuffle", title: shuffleOn ? Tr.t("Désactiver l'aléatoire") : Tr.t("Lecture aléatoire"),
          shortcut: key("Ctrl+S"), enabled: true, separatorBefore: true },
        { command: "repeat", title: repeatOne ? Tr.t("Ne plus répéter") : Tr.t("Répéter le titre"),
          shortcut: key("Ctrl+R"), enabled: true, separatorBefore: false }
    ]

    function trigger(command) {
        if (!player)
            return
        switch (command) {
        case "toggle": if (hasCurrent) player.togglePlay(); break
        case "next": if (hasCurrent) player.skipForward(); break
        case "previous": if (hasCurrent) player.skipBack(); break
        case "shuffle": player.switchShuffle(); break
        case "repeat": player.repeatMode = repeatOne ? 0 : 1; break
        }
    }
}
