import QtQuick

// Stands in for the shared session as the library pages read it: the library's lists, whether
// the library has loaded, and the preferred service.
QtObject {
    property bool libraryLoaded: false
    property var services: []
    property var playlists: []
    property var recentAlbums: []
    property var topTracks: []
    property var savedTracks: []
    property var recentTracks: []
    property string preferredProviderId: ""
}
