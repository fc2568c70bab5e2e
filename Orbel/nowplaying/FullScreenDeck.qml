import QtQuick
import Orbel

// The record of the full-screen lyrics: the turntable in the chosen style ("vinyl" setting) with
// what plays, once the app has it, else a plain record with the track's cover on its label.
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

    Loader {
        id: turntable
        objectName: "deckTurntable"
        anchors.fill: parent
        active: App.hasView("TurntableView")
        source: active ? "qrc:/Orbel/TurntableView.qml" : ""
        onLoaded: {
            item.playing = Qt.binding(() => !!deck.player && deck.player.isPlaying)
            item.spinning = Qt.binding(() => !!deck.player && deck.player.audible)
            item.progress = Qt.binding(() => deck.progress)
            item.cover = Qt.binding(() => deck.cover)
            item.provider = Qt.binding(() => deck.providerId)
            item.vinyl = Qt.binding(() => VinylStyle.named(deck.vinylId))
        }
    }

    Item {
        id: record
        visible: !turntable.active
        readonly property real side: Math.min(deck.width, deck.height)
        width: side
        height: side
        anchors.centerIn: parent

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "#111113"
            border.color: "#26262a"
            border.width: Math.max(1, record.side / 120)
        }
        Repeater {
            model: 5
            Rectangle {
                required property int index
                anchors.centerIn: parent
                width: record.side * (0.88 - index * 0.09)
                height: width
                radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.05)
                border.width: 1
            }
        }
        Item {
            id: label
            anchors.centerIn: parent
            width: record.side * 0.36
            height: width
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "#3f3f46"
            }
            // The cover cut to the label's circle, prepared once per cover and size.
            Image {
                id: labelImage
                anchors.fill: parent
                source: label.width > 0 ? EffectImages.rounded(deck.cover, label.width, label.height, label.width / 2) : ""
                sourceSize: Qt.size(width, height)
                asynchronous: true
                visible: status === Image.Ready
            }
        }
    }
}
