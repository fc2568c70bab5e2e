import QtQuick

// Stands in for App.session: the library's playlist cards and the pins.
QtObject {
    property var playlists: []
    property var pinned: []
}
