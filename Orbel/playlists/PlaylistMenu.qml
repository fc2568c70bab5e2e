import QtQuick
import QtQuick.Controls
import Orbel

// The playlist menu of one playlist or album card: open it on its service, pin or unpin it, and,
// for a Spotify or Deezer playlist the user may edit, rename or delete it.
//
// Two ways to use it:
//   - as the round "more" button of a collection header (the default): it draws the button, and
//     a click opens the menu beside it.
//         PlaylistMenu { card: header.card }
//   - attached to a row that opens it on a right-click at the clicked point: `button: false`
//     draws nothing; set `point`, then `open`.
//         PlaylistMenu { id: menu; button: false; card: row.card }
//         RightClickCatcher { anchors.fill: parent; onCaught: p => { menu.point = p; menu.open = true } }
//
// Properties:
//   card      the LibraryCard (libraryCard value) the menu acts on.
//   button    true: the round button with the menu beside it; false: the bare menu.
//   open      whether the menu shows. The button flips it; a row sets it after `point`. Every row
//             of the menu clears it, and so do a click outside and Escape.
//   point     where the menu opens, in the host's coordinates (a 1 × 1 point rectangle), or
//             undefined for the host's whole bounds. The menu appears on that rectangle's
//             trailing side (its leading side when the window has no room).
//   host      the view the menu is attached to: the button, or else this item's parent.
//   actions, store, session   the shared objects (App.playlistActions, App.playlistStore,
//             App.session); tests hand in their own.
//   menu      (read only) the PlaylistMenuModifier, for tests.
//
// As soon as it exists it asks the store for the editable playlists of the card's service, so
// the rename and delete rows can show.
Item {
    id: root
    property var card
    property bool button: true
    property alias open: modifier.open
    property alias point: modifier.point
    property Item host: button ? face : parent
    property alias actions: modifier.actions
    property alias store: modifier.store
    property alias session: modifier.session
    readonly property alias menu: modifier

    implicitWidth: button ? face.implicitWidth : 0
    implicitHeight: button ? face.implicitHeight : 0

    OutlinePillStyle {
        id: face
        objectName: "playlistMenuButton"
        visible: root.button
        pillHeight: 40
        round: true
        foreground: Theme.zinc900
        // The tip: made while the pointer is over the button, and never while the menu shows
        // (it would lie over the menu's first row).
        Loader {
            active: face.hovered && !modifier.open
            sourceComponent: PlainToolTip {
                parent: face
                visible: true
                delay: 600
                text: Tr.t("Plus d'actions")
            }
        }
        Accessible.name: Tr.t("Plus d'actions")
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 14
                color: face.foreground
            }
        }
        onClicked: {
            modifier.point = undefined
            modifier.open = !modifier.open
        }
    }

    PlaylistMenuModifier {
        id: modifier
        card: root.card
        host: root.host
    }
}
