import QtQuick

// Stands in for App.playlistStore: the editable lists by service, the failed fetches, and the
// loads asked for.
QtObject {
    property var lists: ({})
    property var loadFailed: []
    property var loads: []

    function load(provider) { loads.push(provider) }
    function isEditable(provider, id) {
        const playlists = lists[provider]
        return !!playlists && playlists.some(p => p.id === id)
    }
    function setList(provider, playlists) {
        const copy = Object.assign({}, lists)
        copy[provider] = playlists
        lists = copy
    }
}
