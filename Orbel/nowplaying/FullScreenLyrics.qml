import QtQuick
import Orbel

// The current track's lyrics over the whole window, on its blurred cover: the turning record on
// the left with the scrubber and the transport hanging below it, the lyrics on the right. Timed
// lines follow the music and a tap on one seeks to it. When the pointer rests the close button and
// the controls fade out; they come back on the next movement. Escape closes.
Rectangle {
    id: view
    signal closeRequested()
    property var player: App.player

    readonly property var track: player ? player.current : undefined
    // The stage's proportions: the record deck and the lyrics column are `side` wide.
    readonly property real side: Math.min(0.35 * width, 0.65 * height * 320 / 272)
    readonly property real k: side / 340
    readonly property real deckHeight: side * 272 / 320
    readonly property real controlScale: 0.6 * k
    readonly property bool idle: idleWatch.idle
    // What the lyrics column shows: "loading", "error", "timed", "plain" or "unavailable".
    readonly property string shows: lyricsLoad.loading && !lyricsLoad.hasLyrics ? "loading"
        : lyricsLoad.hasError && !lyricsLoad.hasLyrics ? "error"
        : lyricsLoad.hasLyrics ? (lyricsLoad.timed ? "timed" : "plain")
        : "unavailable"

    color: "black"

    LyricsLoader {
        id: lyricsLoad
        track: view.track
    }

    IdleWatch {
        id: idleWatch
        target: view
    }

    // The backdrop: the cover, enlarged and blurred, darkened; black while it loads or fails.
    readonly property url coverUrl: TrackArt.coverUrl(view.track)
    Item {
        anchors.fill: parent
        HeldImage {
            id: cover
            objectName: "backdropCover"
            anchors.fill: parent
            picture: view.coverUrl.toString()
            source: width > 0 && height > 0 ? EffectImages.blurred(view.coverUrl, width, height, 70) : ""
            sourceSize: Qt.size(width, height)
            scale: 1.15
            opacity: 0.55
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
        }
    }

    Row {
        id: stage
        anchors.centerIn: parent
        spacing: 48 * view.k

        Item {
            id: deck
            objectName: "lyricsDeck"
            width: view.side
            height: view.deckHeight

            FullScreenDeck {
                anchors.fill: parent
                player: view.player
            }

            FullScreenControls {
                id: controlsBox
                objectName: "lyricsControls"
                anchors.horizontalCenter: parent.horizontalCenter
                y: view.deckHeight + 20 * view.k
                width: 0.6 * view.side
                k: view.controlScale
                player: view.player
                opacity: view.idle ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.OutQuad } }
            }
            // At rest the controls take no click of the pointer, but they stay enabled: a screen
            // reader's press or step still acts (it moves no pointer, so it would never wake them).
            MouseArea {
                objectName: "lyricsControlsRest"
                x: controlsBox.x
                y: controlsBox.y
                width: controlsBox.width
                height: controlsBox.height
                visible: view.idle
                acceptedButtons: Qt.AllButtons
            }
        }

        Item {
            id: column
            objectName: "lyricsColumn"
            width: view.side
            height: view.deckHeight

            Loader {
                anchors.fill: parent
                sourceComponent: view.shows === "loading" ? spinner
                               : view.shows === "error" ? failure
                               : view.shows === "timed" ? timed
                               : view.shows === "plain" ? plain
                               : unavailable
            }
        }
    }

    OverlayCloseButton {
        objectName: "lyricsClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 28
        tip: Tr.t("Fermer les paroles")
        opacity: view.idle ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.OutQuad } }
        onClicked: view.closeRequested()
    }

    Shortcut {
        sequence: "Escape"
        onActivated: view.closeRequested()
    }

    Component {
        id: spinner
        Item {
            ProgressSpinner {
                objectName: "lyricsSpinner"
                anchors.centerIn: parent
                size: 20
                color: "white"
            }
        }
    }

    Component {
        id: failure
        Item {
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 10
                Text {
                    objectName: "lyricsError"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: lyricsLoad.error
                    font.family: Theme.fontFamily
                    font.pixelSize: 15 * view.k
                    color: Qt.rgba(1, 1, 1, 0.65)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PlainPointerStyle {
                    objectName: "lyricsRetry"
                    visible: lyricsLoad.retryable
                    Accessible.name: Tr.t("Réessayer")
                    onClicked: lyricsLoad.retry()
                    contentItem: Text {
                        text: Tr.t("Réessayer")
                        font.family: Theme.fontFamily
                        font.pixelSize: 13 * view.k
                        font.weight: Font.Medium
                        color: "white"
                    }
                }
            }
        }
    }

    Component {
        id: unavailable
        Item {
            Text {
                objectName: "lyricsUnavailable"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.t("Paroles indisponibles pour ce titre.")
                font.family: Theme.fontFamily
                font.pixelSize: 15 * view.k
                color: Qt.rgba(1, 1, 1, 0.65)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Component {
        id: timed
        LyricsFade {
            cover: view.coverUrl
            backdrop: Qt.size(view.width, view.height)
            origin: Qt.point(stage.x + column.x, stage.y + column.y)
            LyricsFollowList {
                objectName: "lyricsLines"
                anchors.fill: parent
                loader: lyricsLoad
                position: view.player ? view.player.position : 0
                reduced: UserDefaults.reduceMotion
                spacing: 16 * view.k
                topPadding: view.deckHeight / 2
                bottomPadding: view.deckHeight / 2
                delegate: Text {
                    id: row
                    required property var modelData
                    objectName: "lyricsRow" + modelData.id
                    readonly property int distance: ListView.view.currentId === undefined ? 2
                        : Math.abs(modelData.id - ListView.view.currentId)
                    // Wrapped so that the sung line, grown from its leading edge, still fits.
                    width: ListView.view.width / 1.04
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: modelData.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 22 * view.k
                    font.weight: Font.Bold
                    color: "white"
                    opacity: distance === 0 ? 1 : distance === 1 ? 0.4 : 0.2
                    scale: distance === 0 ? 1.04 : 1
                    transformOrigin: Item.Left
                    // A line with a start seeks there when tapped; a screen reader reads it as a
                    // button whose press seeks the same way, where a tap would reach it.
                    readonly property bool seeks: modelData.start !== undefined
                    function seek() {
                        if (row.seeks && view.player)
                            view.player.seekTo(row.modelData.start)
                    }
                    Accessible.role: seeks ? Accessible.Button : Accessible.StaticText
                    Accessible.name: text
                    Accessible.onPressAction: if (PointerReach.reaches(row)) row.seek()
                    Behavior on opacity { LyricsEase { reduced: UserDefaults.reduceMotion } }
                    Behavior on scale { LyricsEase { reduced: UserDefaults.reduceMotion } }
                    TapHandler {
                        onTapped: row.seek()
                    }
                }
            }
        }
    }

    Component {
        id: plain
        LyricsFade {
            cover: view.coverUrl
            backdrop: Qt.size(view.width, view.height)
            origin: Qt.point(stage.x + column.x, stage.y + column.y)
            Flickable {
                objectName: "lyricsPlain"
                anchors.fill: parent
                contentWidth: width
                contentHeight: plainText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: plainText
                    width: parent.width
                    topPadding: 0.22 * view.deckHeight
                    bottomPadding: 0.22 * view.deckHeight
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    // Rich text only for the line height; the lyrics inside are escaped.
                    textFormat: TextEdit.RichText
                    text: lyricsLoad.plainWithLineHeight(18 * view.k * 1.25 + 8 * view.k)
                    font.family: Theme.fontFamily
                    font.pixelSize: 18 * view.k
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.88)
                    selectionColor: Qt.rgba(1, 1, 1, 0.3)
                    selectedTextColor: "white"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: lyricsLoad.plain
                }
            }
        }
    }
}
