pragma Singleton
import QtQuick

// Where the shared rows hand over what the playlist menus and the library pages do. The track
// menu and the add-track sheet connect here; until they do, the requests go nowhere.
QtObject {
    // A track's menu: from its ellipsis button (anchor is the button, point absent) or from a
    // right-click (point in the row's coordinates).
    signal trackMenuRequested(var track, string removableFrom, Item anchor, var point)
    // The add-track row of an editable playlist was clicked.
    signal addTrackRequested(var card, string playlistId)
}
