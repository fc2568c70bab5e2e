import QtQuick
import Orbel

// The main window's left column: the logo, the search field, the page rows, the library rows, the
// pinned playlists and the playlists of the service chosen in the settings ("sidebarPlaylists"),
// and the settings menu at the foot. The menu starts open when "OrbelMenu" is true (read once,
// never written); a click anywhere else in the sidebar, Escape in the sidebar and any change of page close it.
Item {
    id: sidebar
    objectName: "sidebar"
    property var session: App.session
    property var router: App.router
    property var updater: App.updater
    // The colour behind the sidebar: the list fades into it at its ends.
    property color backdropColor: Theme.canvas

    property alias query: search.query
    readonly property alias searching: search.searching
    property bool menuOpen: false
    readonly property bool reduceMotion: Theme.reduceMotion

    // "sidebarPlaylists": a service's wire value, or "all" (the default) for every service.
    readonly property string sidebarPlaylists: Settings.sidebarPlaylists

    readonly property var libraryPlaylists: session ? session.playlists : []
    readonly property var pinnedPlaylists: session ? session.pinnedPlaylists : []
    readonly property var servicePlaylists: SidebarLists.servicePlaylists(libraryPlaylists, sidebarPlaylists)

    Component.onCompleted: menuOpen = UserDefaults.value("OrbelMenu") === true

    Connections {
        target: sidebar.router
        function onRouteChanged() { sidebar.menuOpen = false }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        // The logo sits at the bottom of a 78-point band, clear of the window buttons.
        Item {
            width: parent.width
            height: 78 + 6
            AnimatedLogo {
                x: 20
                y: 78 - height
                logoHeight: 30
            }
        }

        SidebarSearchField {
            id: search
            x: 12
            width: parent.width - 24
            router: sidebar.router
            yieldsEscape: sidebar.menuOpen
        }

        Item {
            id: listArea
            width: parent.width
            height: parent.height - 84 - search.height - menuButtonArea.height

            Flickable {
                id: list
                objectName: "sidebarList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: rows.height + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: rows
                    x: 12
                    y: 12
                    width: list.width - 24
                    spacing: 2

                    NavRow {
                        objectName: "navListen"
                        width: rows.width
                        title: Tr.t("Écouter")
                        symbol: "play.circle"
                        route: sidebar.router ? sidebar.router.page(Route.Listen) : undefined
                        router: sidebar.router
                    }
                    NavRow {
                        objectName: "navExplore"
                        width: rows.width
                        title: Tr.t("Explorer")
                        symbol: "square.grid.2x2"
                        route: sidebar.router ? sidebar.router.page(Route.Explore) : undefined
                        router: sidebar.router
                    }
                    Item {
                        width: rows.width
                        height: 25
                        Rectangle {
                            y: 12
                            width: parent.width
                            height: 1
                            color: Theme.zinc200
                        }
                    }

                    NavSection {
                        objectName: "sectionLibrary"
                        width: rows.width
                        title: Tr.t("Bibliothèque")
                        content: Column {
                            spacing: 2
                            Repeater {
                                model: [
                                    { title: "Ajouts récents", icon: "clock", kind: Route.Recent },
                                    { title: "Artistes", icon: "music.mic", kind: Route.Artists },
                                    { title: "Albums", icon: "opticaldisc", kind: Route.Albums },
                                    { title: "Morceaux", icon: "music.note", kind: Route.Songs },
                                    { title: "Playlists", icon: "music.note.list", kind: Route.Playlists }
                                ]
                                delegate: NavRow {
                                    required property var modelData
                                    objectName: "navLibrary" + modelData.kind
                                    width: rows.width
                                    title: Tr.t(modelData.title)
                                    symbol: modelData.icon
                                    route: sidebar.router ? sidebar.router.page(modelData.kind) : undefined
                                    router: sidebar.router
                                }
                            }
                        }
                    }

                    Loader {
                        width: rows.width
                        active: sidebar.pinnedPlaylists.length > 0
                        sourceComponent: NavSection {
                            objectName: "sectionPinned"
                            title: Tr.t("Épinglées")
                            content: PlaylistRows { cards: sidebar.pinnedPlaylists; router: sidebar.router }
                        }
                    }

                    Loader {
                        width: rows.width
                        active: sidebar.servicePlaylists.length > 0
                        sourceComponent: NavSection {
                            objectName: "sectionPlaylists"
                            title: Tr.t("Playlists")
                            content: PlaylistRows { cards: sidebar.servicePlaylists; router: sidebar.router }
                        }
                    }
                }
            }

            // The list fades out over its top and bottom 3 %: two still gradients in the
            // sidebar's colour lie over its ends, so scrolling repaints only the list.
            Rectangle {
                objectName: "listFadeTop"
                width: listArea.width
                height: Math.ceil(listArea.height * 0.03)
                gradient: Gradient {
                    GradientStop { position: 0; color: sidebar.backdropColor }
                    GradientStop { position: 1; color: Qt.alpha(sidebar.backdropColor, 0) }
                }
            }
            Rectangle {
                objectName: "listFadeBottom"
                anchors.bottom: parent.bottom
                width: listArea.width
                height: Math.ceil(listArea.height * 0.03)
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.alpha(sidebar.backdropColor, 0) }
                    GradientStop { position: 1; color: sidebar.backdropColor }
                }
            }
        }

        Item {
            id: menuButtonArea
            width: parent.width
            height: 4 + 40 + 12
            SidebarMenuButton {
                id: menuButton
                x: 12
                y: 4
                width: parent.width - 24
                height: 40
                updater: sidebar.updater
                open: sidebar.menuOpen
                onToggleRequested: sidebar.menuOpen = !sidebar.menuOpen
            }
        }
    }

    // While the menu is open, every click in the sidebar outside the panel closes it. The menu
    // button is left out of it and closes the menu itself, so that a screen reader's press on the
    // button does what a click there does.
    MouseArea {
        id: dismissArea
        objectName: "menuDismissArea"
        anchors.fill: parent
        visible: sidebar.menuOpen
        acceptedButtons: Qt.AllButtons
        onClicked: sidebar.menuOpen = false
        containmentMask: QtObject {
            function contains(point: point): bool {
                if (point.x < 0 || point.y < 0 || point.x >= dismissArea.width || point.y >= dismissArea.height)
                    return false
                const button = menuButton.mapToItem(dismissArea, 0, 0, menuButton.width, menuButton.height)
                return point.x < button.x || point.x >= button.x + button.width
                    || point.y < button.y || point.y >= button.y + button.height
            }
        }
        // A screen reader's press on a row beneath it does not act either.
        Component.onCompleted: PointerReach.addBlocker(this)
    }

    // Escape closes the menu when the key reaches the sidebar: the menu takes the keyboard when it
    // opens, unless it is in the sidebar already (the search field lets it through meanwhile), and
    // gives it back when it closes to what held it (a page's field keeps its caret), unless it
    // went elsewhere meanwhile. An alert, a popup or a page field that holds the keyboard while
    // the menu is open keeps its Escape.
    Keys.onEscapePressed: event => {
        event.accepted = sidebar.menuOpen
        sidebar.menuOpen = false
    }
    // What held the keyboard when the menu took it (cleared if it is destroyed meanwhile).
    property Item keyboardBefore: null
    onMenuOpenChanged: {
        if (menuOpen) {
            if (!holdsKeyboard()) {
                keyboardBefore = Window.activeFocusItem
                forceActiveFocus()
            }
            return
        }
        const before = keyboardBefore
        keyboardBefore = null
        if (before && Window.activeFocusItem === sidebar && before.visible && before.enabled)
            before.forceActiveFocus()
    }
    function holdsKeyboard() {
        for (let item = sidebar.Window.activeFocusItem; item; item = item.parent) {
            if (item === sidebar)
                return true
        }
        return false
    }

    // The panel floats above the menu button: it springs up from its bottom centre, or only
    // fades under reduce motion, where it also shows and hides at once.
    Item {
        id: panelSlot
        x: 12
        width: parent.width - 24
        height: panelLoader.item ? panelLoader.item.implicitHeight : 0
        y: parent.height - 58 - height + 8 * (1 - shown)
        property real shown: sidebar.menuOpen ? 1 : 0
        Behavior on shown {
            enabled: !sidebar.reduceMotion
            NumberAnimation { duration: 300; easing.type: Easing.OutBack; easing.overshoot: 0.8 }
        }
        opacity: Math.max(0, Math.min(1, shown))
        transform: Scale {
            origin.x: panelSlot.width / 2
            origin.y: panelSlot.height
            xScale: sidebar.reduceMotion ? 1 : 0.92 + 0.08 * panelSlot.shown
            yScale: xScale
        }

        Loader {
            id: panelLoader
            width: parent.width
            active: sidebar.menuOpen || panelSlot.shown > 0
            sourceComponent: SidebarMenuPanel {
                router: sidebar.router
                updater: sidebar.updater
                onClose: sidebar.menuOpen = false
            }
        }
    }
}
