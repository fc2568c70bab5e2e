import QtQuick

// Stands in for App.playlistActions: the calls the menus make, logged in `calls` as
// "<name> <argument>…", each answering a task whose `then` callbacks run when the test settles
// it (settle(value), oldest first). A like, add or create settled with a text fails: the text
// becomes `failure`, as the real one does.
QtObject {
    property var calls: []
    property var waiting: []
    property string failure: ""
    readonly property var services: ["spotify", "apple_music", "deezer"]

    function task(call, reports) {
        calls.push(call)
        const pending = { callbacks: [], reports: !!reports }
        waiting.push(pending)
        return { then: function (callback) { pending.callbacks.push(callback) } }
    }
    function settle(value) {
        const pending = waiting.shift()
        if (pending.reports && value)
            failure = value
        pending.callbacks.forEach(callback => callback(value))
    }
    function clearFailure() { failure = "" }

    function trackProvider(track) {
        const colon = track.id.indexOf(":")
        const prefix = colon < 0 ? "" : track.id.slice(0, colon)
        return services.indexOf(prefix) >= 0 ? prefix : ""
    }
    function shareLink(track) { return trackProvider(track) !== "" ? "https://share.test/" + track.id : "" }
    function webLink(card) { return card.itemId !== "" ? "https://web.test/" + card.source : "" }
    function trimmed(text) { return text.replace(/^[ \t\u00a0]+|[ \t\u00a0]+$/g, "") }

    function like(track) { return task("like " + track.id, true) }
    function addToPlaylist(track, id) { return task("add " + track.id + " " + id, true) }
    function createPlaylist(track, name) { return task("create " + track.id + " " + name, true) }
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
