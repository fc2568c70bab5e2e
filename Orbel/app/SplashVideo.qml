import QtQuick
import Orbel

// The splash: a short muted video on its own background colour. It calls `done` once the video
// has ended (or 3.5 s have passed, or it could not play) and `ready` is true.
// The video's first frame is its plain background, which this rectangle draws; the clip starts
// decoding only once the window's first frame is on screen.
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

    VideoClip {
        objectName: "splashFrames"
        anchors.fill: parent
        source: App.firstFrameShown && splash.resourceName !== "" ? ":/videos/" + splash.resourceName + ".mp4" : ""
        onEnded: splash.ended = true
    }

    Timer {
        interval: 3500
        running: true
        onTriggered: splash.ended = true
    }

    Component.onCompleted: {
        const name = Theme.dark ? "orbel-splash-dark" : "orbel-splash"
        if (!App.resourceExists(":/videos/" + name + ".mp4")) {
            ended = true
            return
        }
        resourceName = name
    }
}
