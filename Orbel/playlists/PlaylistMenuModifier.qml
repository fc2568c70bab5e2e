import QtQuick
import Orbel

// The context menu of one playlist or album card, attached to a host view: open the card on its
// service, pin or unpin it, and, for a Spotify or Deezer playlist the user may edit, rename it
// (in an alert) or delete it (undoable for five seconds). PlaylistMenu carries it; its properties
// are documented there. While nothing is open, nothing of the menu exists but this item.
Item {
    id: menu
    property var card
    property bool open: false
    property var point
    property Item host: parent
    property var actions: App.playlistActions
    property var store: App.playlistStore
    property var session: App.session

    property bool renaming: false
    property string name: ""
    // What shows, when it does (tests look inside).
    readonly property var popover: popoverLoader.item
    readonly property var renameAlert: renameLoader.item

    readonly property bool isPlaylist: !!card && card.isPlaylist
    readonly property string provider: card ? card.providerId : ""
    // Reading the store's lists ties the rows to them.
    readonly property bool canEdit: isPlaylist && provider !== "apple_music" && !!store
                                    && (store.lists, store.isEditable(provider, card.itemId))
    readonly property bool pinned: !!session && !!card && session.pinned.indexOf(card.source) >= 0
    readonly property string webLink: actions && card ? actions.webLink(card) : ""

    Component.onCompleted: loadLists()
    onCardChanged: loadLists()

    // Reads the card itself: in a change handler the bindings above may not have followed yet.
    function loadLists() {
        if (card && card.isPlaylist && store)
            store.load(card.providerId)
    }
    function openInService() {
        actions.openLink(webLink)
        open = false
    }
    function togglePin() {
        open = false
        actions.togglePin(card)
    }
    function startRename() {
        name = card.title
        renaming = true
        open = false
    }
    function rename() {
        actions.rename(card, name)
    }
    function deletePlaylist() {
        open = false
        actions.deletePlaylist(card)
    }

    Loader {
        id: popoverLoader
        active: menu.open && !!menu.host && !!menu.card
        sourceComponent: MenuPopover {
            objectName: "playlistMenuPopover"
            host: menu.host
            point: menu.point
            Component.onCompleted: open()
            onClosed: menu.open = false

            MenuCard {
                objectName: "playlistMenuCard"
                MenuRow {
                    objectName: "openInService"
                    visible: menu.webLink !== ""
                    title: Tr.t("Ouvrir dans %@", [menu.card.providerName])
                    symbol: "arrow.up.right.square"
                    onClicked: menu.openInService()
                }
                MenuRow {
                    objectName: "pin"
                    visible: menu.isPlaylist
                    title: menu.pinned ? Tr.t("Désépingler") : Tr.t("Épingler")
                    symbol: menu.pinned ? "pin.slash" : "pin"
                    onClicked: menu.togglePin()
                }
                MenuRow {
                    objectName: "rename"
                    visible: menu.canEdit
                    title: Tr.t("Modifier le nom")
                    symbol: "pencil"
                    onClicked: menu.startRename()
                }
                MenuRow {
                    objectName: "delete"
                    visible: menu.canEdit
                    title: Tr.t("Supprimer la playlist")
                    symbol: "trash"
                    destructive: true
                    onClicked: menu.deletePlaylist()
                }
            }
        }
    }

    Loader {
        id: renameLoader
        active: menu.renaming
        sourceComponent: MenuAlert {
            objectName: "renameAlert"
            title: Tr.t("Renommer la playlist")
            hasField: true
            placeholder: Tr.t("Nom de la playlist")
            acceptTitle: Tr.t("Renommer")
            Component.onCompleted: {
                fieldText = menu.name
                open()
            }
            onFieldTextChanged: menu.name = fieldText
            onAccepted: menu.rename()
            onClosed: menu.renaming = false
        }
    }
}
