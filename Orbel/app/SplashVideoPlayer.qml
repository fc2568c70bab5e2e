import QtQuick
import QtMultimedia

// The splash's video, muted, playing from the moment it has a source.
Item {
    id: root
    property url source
    signal ended()

    MediaPlayer {
        id: player
        source: root.source
        videoOutput: output
        audioOutput: AudioOutput { muted: true }
        onSourceChanged: play()
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.EndOfMedia || mediaStatus === MediaPlayer.InvalidMedia)
                root.ended()
        }
        onErrorOccurred: root.ended()
    }

    // The player's media pipeline (its decoding threads and buffers) would outlive the player
    // itself: it is emptied as the splash goes.
    Component.onDestruction: {
        player.stop()
        player.source = ""
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
}
