import QtQuick
import QtMultimedia
import Orbel

// The splash's video, muted, playing from the moment it has a source. Its frames are drawn as
// images, which both of Qt Quick's renderers draw (VideoOutput's shaders need the hardware path).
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

    VideoFrames {
        id: output
        objectName: "splashFrames"
        anchors.fill: parent
    }
}
