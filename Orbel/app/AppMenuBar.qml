import QtQuick
import QtQuick.Controls
import Orbel

// The menus of a window that has no native menu bar: the application menu (updates, settings,
// linked accounts, quit) and the playback menu, in the title strip beside the window buttons.
// The keys they show are bound by PlaybackShortcuts.
MenuBar {
    id: bar
    property var router: App.router
    property var updater: App.updater

    background: Item {}
    font.family: Theme.fontFamily
    font.pixelSize: 12

    delegate: MenuBarItem {
        id: barItem
        implicitHeight: 24
        contentItem: Text {
            text: barItem.text
            font: bar.font
            color: Theme.zinc500
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: barItem.highlighted ? Theme.zinc[200] : "transparent"
        }
    }

    Menu {
        title: "Orbel"
        font.family: Theme.fontFamily
        MenuCommandItem {
            text: Tr.t("Rechercher des mises à jour…")
            onTriggered: if (bar.updater) bar.updater.checkForUpdates()
        }
        MenuSeparator {}
        MenuCommandItem {
            text: Tr.t("Réglages…")
            shortcutText: "Ctrl+,"
            onTriggered: if (bar.router) bar.router.navigate(bar.router.page(Route.Settings))
        }
        MenuCommandItem {
            text: Tr.t("Comptes liés")
            onTriggered: if (bar.router) bar.router.navigate(bar.router.page(Route.Profile))
        }
        MenuSeparator {}
        MenuCommandItem {
            text: Tr.t("Quitter Orbel")
            shortcutText: "Ctrl+Q"
            onTriggered: Qt.quit()
        }
    }

    Menu {
        id: playbackMenu
        title: table.menuTitle
        font.family: Theme.fontFamily

    }

    PlaybackCommands { id: table }

    // The playback items are rebuilt whenever the table changes (titles, keys, states, language).
    function rebuildPlayback() {
        while (playbackMenu.count > 0)
            playbackMenu.takeItem(0).destroy()
        for (const item of table.items) {
            if (item.separatorBefore)
                playbackMenu.addItem(separatorComponent.createObject(null))
            const entry = commandComponent.createObject(null, {
                text: item.title, shortcutText: item.shortcut === "Space" ? Tr.t("Espace") : item.shortcut,
                enabled: item.enabled })
            const command = item.command
            entry.triggered.connect(() => table.trigger(command))
            playbackMenu.addItem(entry)
        }
    }
    Connections {
        target: table
        function onItemsChanged() { bar.rebuildPlayback() }
    }
    Component.onCompleted: rebuildPlayback()

    Component { id: separatorComponent; MenuSeparator {} }
    Component { id: commandComponent; MenuCommandItem {} }

    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }
}
