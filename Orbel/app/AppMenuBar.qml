import QtQuick
import QtQuick.Controls
import Orbel

// The menus of a window that has no native menu bar: the application menu (updates, settings,
// linked accounts, quit) and the playback menu, in the title strip beside the window buttons,
// drawn in Orbel's palette. The keys they show are bound by PlaybackShortcuts.
Row {
    id: bar
    objectName: "appMenuBar"
    property var router: App.router
    property var updater: App.updater
    // The menu open now, if any.
    readonly property var openMenu: appTitle.open ? appMenu : playbackTitle.open ? playbackMenu : null

    Accessible.role: Accessible.MenuBar

    // A hidden strip leaves no menu open behind it.
    onVisibleChanged: if (!visible) close()
    function close() {
        appMenu.close()
        playbackMenu.close()
    }

    MenuBarTitle {
        id: appTitle
        objectName: "menuTitleApp"
        menu: appMenu
        openMenu: bar.openMenu

        CommandMenu {
            id: appMenu
            objectName: "appMenu"
            title: "Orbel"
            MenuCommandItem {
                objectName: "commandUpdates"
                text: Tr.t("Rechercher des mises à jour…")
                onTriggered: if (bar.updater) bar.updater.checkForUpdates()
            }
            CommandMenuSeparator {}
            MenuCommandItem {
                objectName: "commandSettings"
                text: Tr.t("Réglages…")
                shortcutText: "Ctrl+,"
                onTriggered: if (bar.router) bar.router.navigate(bar.router.page(Route.Settings))
            }
            MenuCommandItem {
                objectName: "commandProfile"
                text: Tr.t("Comptes liés")
                onTriggered: if (bar.router) bar.router.navigate(bar.router.page(Route.Profile))
            }
            CommandMenuSeparator {}
            MenuCommandItem {
                objectName: "commandQuit"
                text: Tr.t("Quitter Orbel")
                shortcutText: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }
    }

    MenuBarTitle {
        id: playbackTitle
        objectName: "menuTitlePlayback"
        menu: playbackMenu
        openMenu: bar.openMenu

        CommandMenu {
            id: playbackMenu
            objectName: "playbackMenu"
            title: table.menuTitle
        }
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

    Component { id: separatorComponent; CommandMenuSeparator {} }
    Component { id: commandComponent; MenuCommandItem {} }

    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }
}
