import QtQuick

// Stands in for the shared player: the properties the views read, and the calls they make,
// logged in `calls`. Like the player, asking again for the source that plays pauses or resumes.
QtObject {
    property string source: ""
    property string loadingSource: ""
    property bool isPlaying: false
    property bool hasCurrent: current !== undefined && current !== null
    property var current
    property var calls: []

    function playSource(key) {
        calls.push("play " + key)
        if (key === source) {
            isPlaying = !isPlaying
        } else {
            loadingSource = key
        }
    }
    function playTracks(key, tracks, index, shuffle) {
        calls.push(["tracks", key, tracks.map(t => t.title).join("|"), index, shuffle].join(" "))
        source = key
        current = tracks[index]
        isPlaying = true
    }
    function togglePlay() {
        calls.push("toggle")
        isPlaying = !isPlaying
    }
    // The fetch ended and the source starts playing.
    function finishLoading() {
        source = loadingSource
        loadingSource = ""
        isPlaying = true
    }
}
