import QtQuick
import QtQuick.Controls
import Orbel

// The menus of a window that has no native menu bar: the application menu (updates, settings,
// linked accounts, quit) and the playback menu, in the title strip beside the window buttons,
// drawn in Orbel's palette. The keys they show are bound by PlaybackShortcuts.
//
// From the keyboard: F10 opens the first menu; Left and Right move to the menu beside it (from the
// last back to the first), Up and Down along its entries, Return or Space chooses, Escape or F10
// closes. Once the menus close, the keyboard goes back to what held it before one opened, unless
// something else took it meanwhile (a field clicked, a window an entry opened).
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

    readonly property var titles: [appTitle, playbackTitle]
    // Opens the menu of the title at `index` (counted round the strip) in place of the open one,
    // with no entry highlighted: Down goes to its first.
    function openFromKeyboard(index) {
        const title = titles[(index % titles.length + titles.length) % titles.length]
        close()
        title.menu.currentIndex = -1
        title.show()
    }
    function moveFrom(menu, step) {
        openFromKeyboard(titles.findIndex(title => title.menu === menu) + step)
    }

    property Item focusBefore: null
    function keyboardIsNowhere() {
        const holder = bar.Window.activeFocusItem
        return !holder || holder === bar.Window.contentItem
    }
    function noteFocus() {
        if (!openMenu && !keyboardIsNowhere())
            focusBefore = bar.Window.activeFocusItem
    }
    function giveKeyboardBack() {
        if (openMenu)
            return
        if (focusBefore && focusBefore.visible && keyboardIsNowhere())
            focusBefore.forceActiveFocus()
        focusBefore = null
    }

    Shortcut {
        sequence: "F10"
        context: Qt.WindowShortcut
        enabled: bar.visible
        onActivated: bar.openFromKeyboard(0)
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
            onAboutToShow: bar.noteFocus()
            onClosed: Qt.callLater(bar.giveKeyboardBack)
            onMoveAsked: step => bar.moveFrom(appMenu, step)
            MenuCommandItem {
                objectName: "commandUpdates"
                text: Tr.t("Rechercher des mises à jour…")
                onTriggered: if (bar.updater) bar.updater.checkForUpdates()
            }
            CommandMenuSeparator {}
            MenuCommandItem {
                objectName: "commandSettings"
                text: Tr.t("Réglages…")
                shortcutText: keyNames.text("Ctrl+,")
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
                shortcutText: keyNames.text("Ctrl+Q")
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
            onAboutToShow: bar.noteFocus()
            onClosed: Qt.callLater(bar.giveKeyboardBack)
            onMoveAsked: step => bar.moveFrom(playbackMenu, step)
        }
    }

    PlaybackCommands { id: table }
    KeyNames { id: keyNames }

    // The playback items are rebuilt whenever the table changes (titles, keys, states, language),
    // once the change is over: choosing "Lecture aléatoire" changes the table while its entry is
    // still sending its signal. Each entry is in the menu before its command is connected, so the
    // menu closes before the command runs, as it does for every other entry.
    function rebuildPlayback() {
        while (playbackMenu.count > 0)
            playbackMenu.takeItem(0).destroy()
        for (const item of table.items) {
            if (item.separatorBefore)
                playbackMenu.addItem(separatorComponent.createObject(null))
            const command = item.command
            const entry = commandComponent.createObject(null, {
                objectName: "command" + command.charAt(0).toUpperCase() + command.slice(1),
                text: item.title, shortcutText: keyNames.text(item.shortcut), enabled: item.enabled })
            playbackMenu.addItem(entry)
            entry.triggered.connect(() => table.trigger(command))
        }
    }
    Connections {
        target: table
        function onItemsChanged() { Qt.callLater(bar.rebuildPlayback) }
    }
    Component.onCompleted: rebuildPlayback()

    Component { id: separatorComponent; CommandMenuSeparator {} }
    Component { id: commandComponent; MenuCommandItem {} }

    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }
}
