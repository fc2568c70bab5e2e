import QtQuick
import Orbel

// The record of the full-screen lyrics: the turntable in the chosen style ("vinyl" setting) with
// what plays.
Item {
    id: deck
    property var player: App.player

    readonly property var track: player ? player.current : undefined
    readonly property url cover: TrackArt.coverUrl(track)
    readonly property real progress: track && track.duration > 0
        ? Math.min((player ? player.position : 0) / track.duration, 1) : 0
    readonly property string providerId: track ? Format.providerOf(track.id) : ""
    property string vinylId: storedVinyl()

    function storedVinyl() {
        const stored = UserDefaults.value("vinyl")
        return typeof stored === "string" ? stored : "classic"
    }
    Connections {
        target: UserDefaults
        function onChanged(key) { if (key === "vinyl") deck.vinylId = deck.storedVinyl() }
    }

    TurntableView {
        objectName: "deckTurntable"
        anchors.fill: parent
        playing: !!deck.player && deck.player.isPlaying
        spinning: !!deck.player && deck.player.audible
        progress: deck.progress
        cover: deck.cover
        provider: deck.providerId
        vinyl: VinylStyle.named(deck.vinylId)
    }
}
