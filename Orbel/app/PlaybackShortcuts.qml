import QtQuick
import Orbel

// The window's keyboard commands: the playback keys (only while the "shortcuts" setting is on and
// the item is enabled) and Ctrl+, for the settings page (always).
Item {
    id: shortcuts
    property alias player: table.player
    property alias shortcutsOn: table.shortcutsOn
    property var router: App.router
    readonly property alias commands: table

    PlaybackCommands { id: table }

    Repeater {
        model: table.items
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData.shortcut
                enabled: modelData.shortcut !== "" && modelData.enabled
                context: Qt.WindowShortcut
                onActivated: table.trigger(modelData.command)
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+,"
        context: Qt.WindowShortcut
        onActivated: if (shortcuts.router) shortcuts.router.navigate(shortcuts.router.page(Route.Settings))
    }
}
