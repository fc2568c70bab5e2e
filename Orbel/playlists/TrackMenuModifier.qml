import QtQuick
import Orbel

// The track menu, attached to a host view: its popover (the main rows, or the pane of the
// track's editable playlists) and the new-playlist prompt.
//
// The host sets `open` (a button flips it; a right-click sets `point`, in the host's coordinates,
// and opens it); every row that leaves the menu clears it, the queue rows only once the player
// has taken the track. Each opening starts at the main rows. While nothing is open, nothing of
// the menu exists but this item.
//
// What the rows do is the actions controller's (App.playlistActions), so that an edit finishes,
// and is rolled back on failure, even after the menu is gone: a new playlist changes the library,
// and the row holding this menu may be rebuilt at once. A failed edit's alert is the main
// window's (EditFailureAlert), for the same reason.
Item {
    id: menu
    property var track
    property string removableFrom
    property bool open: false
    property Item host: parent
    property var point
    // The shared objects; tests hand in their own.
    property var actions: App.playlistActions
    property var store: App.playlistStore
    property var session: App.session

    property bool pane: false
    property bool naming: false
    property string name: ""
    // What shows, when it does (tests look inside).
    readonly property var popover: popoverLoader.item
    readonly property var newPlaylistAlert: namingLoader.item

    // The service the track comes from ("" when its id names none): every row that talks to a
    // service needs it.
    readonly property string provider: actions && track ? actions.trackProvider(track) : ""
    readonly property bool hasRef: provider !== ""
    readonly property string shareLink: actions && track ? actions.shareLink(track) : ""
    readonly property bool removable: hasRef && removableFrom !== ""

    onOpenChanged: if (open) pane = false
    // The pane can then show the service's playlists at once (the store skips a loaded service).
    Component.onCompleted: loadLists()
    onProviderChanged: loadLists()

    function loadLists() {
        if (provider !== "" && store)
            store.load(provider)
    }
    function showPane() {
        pane = true
        loadLists()
    }
    // Each closes the menu, then sends the edit: nothing of this item is touched after that.
    function like() {
        open = false
        actions.like(track)
    }
    function addTo(playlistId) {
        open = false
        actions.addToPlaylist(track, playlistId)
    }
    function createPlaylist() {
        if (!hasRef || actions.trimmed(name) === "")
            return
        const typed = name
        const sent = track
        const to = actions
        open = false
        name = ""
        to.createPlaylist(sent, typed)
    }
    function queue(next) {
        const task = next ? actions.playNext(track) : actions.addToQueue(track)
        task.then(() => { if (menu) menu.open = false })
    }
    function station() {
        open = false
        actions.startStation(track)
    }
    function openAlbum() {
        actions.openAlbum(track)
        open = false
    }
    function remove() {
        actions.removeFromPlaylist(track, removableFrom)
        open = false
    }

    Loader {
        id: popoverLoader
        active: menu.open && !!menu.host
        sourceComponent: MenuPopover {
            objectName: "trackMenuPopover"
            host: menu.host
            point: menu.point
            Component.onCompleted: open()
            onClosed: menu.open = false

            MenuCard {
                objectName: "trackMenuCard"
                Column {
                    objectName: "mainRows"
                    visible: !menu.pane
                    width: parent.width
                    ShareRow {
                        objectName: "share"
                        visible: menu.shareLink !== ""
                        link: menu.shareLink
                        actions: menu.actions
                    }
                    MenuRow {
                        objectName: "like"
                        visible: menu.hasRef
                        title: Tr.t("Ajouter aux favoris")
                        symbol: "heart"
                        onClicked: menu.like()
                    }
                    MenuRow {
                        objectName: "addToPlaylist"
                        visible: menu.hasRef
                        title: Tr.t("Ajouter à la playlist")
                        symbol: "text.badge.plus"
                        trailingSymbol: "chevron.right"
                        onClicked: menu.showPane()
                    }
                    MenuRow {
                        objectName: "addToQueue"
                        title: Tr.t("Ajouter à la file d'attente")
                        symbol: "text.append"
                        onClicked: menu.queue(false)
                    }
                    MenuRow {
                        objectName: "playNext"
                        title: Tr.t("Jouer après")
                        symbol: "text.insert"
                        onClicked: menu.queue(true)
                    }
                    MenuRow {
                        objectName: "station"
                        visible: menu.hasRef
                        title: Tr.t("Lancer une station")
                        symbol: "dot.radiowaves.left.and.right"
                        onClicked: menu.station()
                    }
                    MenuRow {
                        objectName: "album"
                        visible: menu.hasRef && !!menu.track && menu.track.albumId !== ""
                        title: Tr.t("Voir l'album")
                        symbol: "square.stack"
                        onClicked: menu.openAlbum()
                    }
                    MenuDivider {
                        objectName: "divider"
                        visible: menu.removable
                    }
                    MenuRow {
                        objectName: "remove"
                        visible: menu.removable
                        title: Tr.t("Retirer de la playlist")
                        symbol: "minus.circle"
                        destructive: true
                        onClicked: menu.remove()
                    }
                }
                Loader {
                    active: menu.pane
                    width: parent.width
                    sourceComponent: PlaylistPane {
                        owner: menu
                    }
                }
            }
        }
    }

    Loader {
        id: namingLoader
        active: menu.naming
        sourceComponent: MenuAlert {
            objectName: "newPlaylistAlert"
            title: Tr.t("Nouvelle playlist")
            hasField: true
            placeholder: Tr.t("Nom de la playlist")
            acceptTitle: Tr.t("Créer")
            Component.onCompleted: {
                fieldText = menu.name
                open()
            }
            onFieldTextChanged: menu.name = fieldText
            onAccepted: menu.createPlaylist()
            onCancelled: menu.name = ""
            onClosed: menu.naming = false
        }
    }
}
