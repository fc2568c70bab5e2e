import QtQuick
import QtMultimedia
import Orbel

// The splash: a short muted video on its own background colour. It calls `done` once the video
// has ended (or 3.5 s have passed, or it could not play) and `ready` is true.
Rectangle {
    id: splash
    objectName: "splashVideo"
    property bool ready: false
    signal done()

    property bool ended: false
    // Read once: an appearance change during the splash recolours the background only.
    property string resourceName: ""

    color: Theme.dark ? "#11141A" : "#E0E2E4"

    function check() {
        if (ready && ended)
            done()
    }
    onReadyChanged: check()
    onEndedChanged: check()

    MediaPlayer {
        id: player
        videoOutput: output
        audioOutput: AudioOutput { muted: true }
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.EndOfMedia || mediaStatus === MediaPlayer.InvalidMedia)
                splash.ended = true
        }
        onErrorOccurred: splash.ended = true
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }

    Timer {
        interval: 3500
        running: true
        onTriggered: splash.ended = true
    }

    Component.onCompleted: {
        resourceName = Theme.dark ? "orbel-splash-dark" : "orbel-splash"
        const path = ":/videos/" + resourceName + ".mp4"
        if (!App.resourceExists(path)) {
            ended = true
            return
        }
        player.source = "qrc" + path
        player.play()
    }
}
