import QtQuick
import Orbel

// What hangs under the full-screen record: the scrubber, then the transport. `k` scales both.
Column {
    id: controls
    property real k: 1
    property var player: App.player

    spacing: 18 * k

    FullScreenScrubber {
        width: parent.width
        k: controls.k
        player: controls.player
    }

    FullScreenTransport {
        anchors.horizontalCenter: parent.horizontalCenter
        k: controls.k
        player: controls.player
    }
}
