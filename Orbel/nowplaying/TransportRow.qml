import QtQuick
import Orbel

// Shuffle, previous, play or pause, next, repeat one: spread across the row.
Item {
    id: row
    property var player: App.player

    readonly property bool hasTrack: player ? player.hasCurrent : false
    readonly property bool shuffle: player ? player.shuffle : false
    readonly property bool repeatOne: player ? player.repeatMode === Player.One : false
    readonly property bool playing: player ? player.isPlaying : false

    implicitHeight: 56
    height: 56

    // Five buttons with equal room between each pair.
    readonly property real gap: (width - shuffleButton.width - previous.width - play.width
                                 - next.width - repeat.width) / 4

    PanelIconButton {
        id: shuffleButton
        objectName: "panelShuffleButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: "shuffle"
        solid: row.shuffle
        tint: row.shuffle ? Theme.zinc900 : Theme.zinc[600]
        Accessible.name: Tr.t(row.shuffle ? "Désactiver l'aléatoire" : "Lecture aléatoire")
        onClicked: row.player.switchShuffle()
    }
    PanelIconButton {
        id: previous
        objectName: "panelPreviousButton"
        x: shuffleButton.width + row.gap
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        symbol: "backward.end.fill"
        symbolSize: 17
        tint: Theme.zinc900
        Accessible.name: Tr.t("Titre précédent")
        onClicked: row.player.skipBack()
    }
    PressStyle {
        id: play
        objectName: "panelPlayButton"
        x: previous.x + previous.width + row.gap
        anchors.verticalCenter: parent.verticalCenter
        enabled: row.hasTrack
        Accessible.role: Accessible.Button
        Accessible.name: Tr.t(row.playing ? "Pause" : "Lecture")
        onClicked: row.player.togglePlay()
        contentItem: Item {
            implicitWidth: 56
            implicitHeight: 56
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.18)
                opacity: 0.6
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.zinc900
            }
            SymbolIcon {
                anchors.centerIn: parent
                // The play triangle looks centred a little to the right.
                anchors.horizontalCenterOffset: row.playing ? 0 : 1.5
                name: row.playing ? "pause.fill" : "play.fill"
                size: 20
                color: Theme.surface
            }
        }
    }
    PanelIconButton {
        id: next
        objectName: "panelNextButton"
        x: play.x + play.width + row.gap
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        symbol: "forward.end.fill"
        symbolSize: 17
        tint: Theme.zinc900
        Accessible.name: Tr.t("Titre suivant")
        onClicked: row.player.skipForward()
    }
    PanelIconButton {
        id: repeat
        objectName: "panelRepeatButton"
        x: row.width - width
        anchors.verticalCenter: parent.verticalCenter
        symbol: row.repeatOne ? "repeat.1" : "repeat"
        solid: row.repeatOne
        tint: row.repeatOne ? Theme.zinc900 : Theme.zinc[600]
        Accessible.name: Tr.t(row.repeatOne ? "Ne plus répéter" : "Répéter le titre")
        onClicked: row.player.repeatMode = row.repeatOne ? Player.Off : Player.One
    }
}
