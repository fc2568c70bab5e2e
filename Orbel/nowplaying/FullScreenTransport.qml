import QtQuick
import Orbel

// Previous, play or pause, and next under the full-screen record, white on the dark backdrop.
// Previous and next still act without a current track; play waits for one. `k` scales the row.
Row {
    id: transport
    property real k: 1
    property var player: App.player
    readonly property bool playing: !!player && player.isPlaying

    spacing: 44 * k

    PlainPointerStyle {
        objectName: "transportPrevious"
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: Tr.t("Titre précédent")
        onClicked: if (transport.player) transport.player.skipBack()
        contentItem: SymbolIcon {
            name: "backward.end.fill"
            size: 26 * transport.k
            color: "white"
        }
    }

    PressStyle {
        id: play
        objectName: "transportPlay"
        anchors.verticalCenter: parent.verticalCenter
        enabled: !!transport.player && transport.player.hasCurrent
        Accessible.role: Accessible.Button
        Accessible.name: transport.playing ? Tr.t("Pause") : Tr.t("Lecture")
        opacity: enabled ? 1 : 0.5
        onClicked: transport.player.togglePlay()
        contentItem: Item {
            implicitWidth: 72 * transport.k
            implicitHeight: 72 * transport.k
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "white"
            }
            SymbolIcon {
                objectName: transport.playing ? "pauseSymbol" : "playSymbol"
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: transport.playing ? 0 : 2 * transport.k
                name: transport.playing ? "pause.fill" : "play.fill"
                size: 28 * transport.k
                color: "black"
            }
        }
    }

    PlainPointerStyle {
        objectName: "transportNext"
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: Tr.t("Titre suivant")
        onClicked: if (transport.player) transport.player.skipForward()
        contentItem: SymbolIcon {
            name: "forward.end.fill"
            size: 26 * transport.k
            color: "white"
        }
    }
}
