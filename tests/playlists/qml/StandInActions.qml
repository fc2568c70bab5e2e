import QtQuick

// Stands in for App.playlistActions: the calls the menus make, logged in `calls` as
// "<name> <argument>…", each answering a task whose `then` callbacks run when the test settles
// it (settle(value), oldest first).
QtObject {
    property var calls: []
    property var waiting: []
    readonly property var services: ["spotify", "apple_music", "deezer"]

    function task(call) {
        calls.push(call)
        const pending = { callbacks: [] }
        waiting.push(pending)
        return { then: function (callback) { pending.callbacks.push(callback) } }
    }
    function settle(value) {
        const pending = waiting.shift()
        pending.callbacks.forEach(callback => callback(value))
    }

    function trackProvider(track) {
        const colon = track.id.indexOf(":")
        const prefix = colon < 0 ? "" : track.id.slice(0, colon)
        return services.indexOf(prefix) >= 0 ? prefix : ""
    }
    function shareLink(track) { return trackProvider(track) !== "" ? "https://share.test/" + track.id : "" }
    function webLink(card) { return card.itemId !== "" ? "https://web.test/" + card.source : "" }
    function trimmed(text) { return text.replace(/^[ \t\u00a0]+|[ \t\u00a0]+$/g, "") }

    function like(track) { return task("like " + track.id) }
    function addToPlaylist(track, id) { return task("add " + track.id + " " + id) }
    function createPlaylist(track, name) { return task("create " + track.id + " " + name) }
    function removeFromPlaylist(track, id) { calls.push("remove " + track.id + " " + id) }
    function startStation(track) { return task("station " + track.id) }
    function addToQueue(track) { return task("queue " + track.id) }
    function playNext(track) { return task("next " + track.id) }
    function openAlbum(track) { calls.push("album " + track.id) }
    function copyLink(link) { calls.push("copy " + link); return true }
    function openLink(link) { calls.push("open " + link); return true }
    function togglePin(card) { return task("pin " + card.source) }
    function rename(card, name) { return task("rename " + card.source + " " + name) }
    function deletePlaylist(card) { calls.push("delete " + card.source) }
}
