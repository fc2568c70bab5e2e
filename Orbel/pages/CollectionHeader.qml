import QtQuick
import Orbel

// The large head of a page that shows one list of tracks: the cover (or a rose tile with a
// symbol), an upper-case eyebrow, the title, the meta line with the service's mark, an optional
// subtitle, and the play/pause, shuffle and menu buttons. Below 700 points of width it draws
// itself smaller.
//
// Play reads "Pause" while this list is what the player plays; a click pauses or resumes it,
// otherwise it plays the list from its first track (the player fetches it while `tracks` is
// still undefined). Shuffle needs the loaded tracks; both buttons wait while the list is empty.
Item {
    id: header
    property string title
    property string eyebrow
    property url artwork
    property string symbol
    property string meta
    property string subtitle
    property string source
    // The tracks, or undefined while the page has not loaded them.
    property var tracks
    // A service's wire value, or "" for none.
    property string provider
    // The card whose playlist menu ends the buttons row; undefined for none.
    property var menuCard
    property var player: App.player

    readonly property bool compact: width < 700
    readonly property real coverSide: compact ? 176 : 256
    readonly property real gap: compact ? 28 : 40
    readonly property real titleSize: compact ? 36 : 48
    readonly property bool loaded: tracks !== undefined && tracks !== null
    readonly property int trackCount: loaded ? tracks.length : 0
    readonly property bool isCurrent: !!player && player.source !== "" && player.source === source
    readonly property bool listPlaying: isCurrent && player.isPlaying

    function play() {
        if (!player)
            return
        if (isCurrent)
            player.togglePlay()
        else if (loaded)
            player.playTracks(source, tracks, 0, false)
        else
            player.playSource(source)
    }
    function shuffle() {
        if (player && loaded)
            player.playTracks(source, tracks, 0, true)
    }

    implicitWidth: 800
    implicitHeight: 8 + Math.max(coverSide, texts.implicitHeight)

    Item {
        id: cover
        objectName: "cover"
        y: 8 + (header.height - 8 - height) / 2
        width: header.coverSide
        height: header.coverSide

        RoundedShadow {
            anchors.fill: parent
            radius: 24
            blur: 26
            offsetY: 26
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Theme.zinc[100]
        }
        Artwork {
            anchors.fill: parent
            visible: header.symbol === ""
            radius: 24
            url: header.symbol === "" ? header.artwork : ""
        }
        Item {
            objectName: "symbolTile"
            anchors.fill: parent
            visible: header.symbol !== ""
            // From the top leading corner to the bottom trailing one, inside the rounded shape.
            GradientRect {
                anchors.fill: parent
                radius: 24
                startColor: "#FB7185"
                endColor: "#E11D48"
            }
            SymbolIcon {
                anchors.centerIn: parent
                name: header.symbol
                size: 64
                color: Qt.rgba(1, 1, 1, 0.9)
            }
        }
    }

    Column {
        id: texts
        x: cover.width + header.gap
        y: 8 + (header.height - 8 - height) / 2
        width: Math.max(0, header.width - x)
        spacing: 0

        Text {
            objectName: "eyebrow"
            width: texts.width
            text: header.eyebrow.toUpperCase()
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.66
            color: Theme.zinc500
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: 1
            height: 6
        }
        Text {
            id: titleText
            objectName: "title"
            width: texts.width
            text: header.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // A title that needs more than two lines shrinks to 70 % before it is cut.
            readonly property bool shrinks: titleProbe.lineCount > 2
            fontSizeMode: shrinks ? Text.Fit : Text.FixedSize
            minimumPixelSize: Math.round(header.titleSize * 0.7)
            height: shrinks ? titleProbe.lineHeight * 2 : implicitHeight
            font.family: Theme.fontFamily
            font.pixelSize: header.titleSize
            font.weight: Font.DemiBold
            font.letterSpacing: -1.4
            color: Theme.zinc900
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Text {
                id: titleProbe
                readonly property real lineHeight: lineCount > 0 ? implicitHeight / lineCount : 0
                visible: false
                width: titleText.width
                text: titleText.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: titleText.font
            }
        }

        Item {
            width: 1
            height: 12
        }
        Row {
            objectName: "metaRow"
            spacing: 6
            ServiceLogo {
                anchors.verticalCenter: parent.verticalCenter
                visible: header.provider !== ""
                provider: header.provider
                size: 14
            }
            Text {
                objectName: "meta"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, texts.width - (header.provider !== "" ? 20 : 0))
                text: header.meta
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.zinc500
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            width: 1
            height: 6
            visible: header.subtitle !== ""
        }
        Text {
            objectName: "subtitle"
            visible: header.subtitle !== ""
            width: texts.width
            text: header.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.zinc500
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: 1
            height: 24
        }
        Row {
            objectName: "actions"
            spacing: 8

            PillButtonStyle {
                id: playButton
                objectName: "playButton"
                anchors.verticalCenter: parent.verticalCenter
                primary: true
                pillHeight: 40
                enabled: !header.loaded || header.trackCount > 0
                readonly property var label: CollectionTexts.playPauseLabel(header.listPlaying, "Lecture")
                text: (Tr.english, label.text)
                Accessible.name: text
                contentItem: PillIconLabel {
                    symbol: playButton.label.symbol
                    text: playButton.text
                    font: playButton.font
                    color: Theme.surface
                }
                onClicked: header.play()
            }
            OutlinePillStyle {
                id: shuffleButton
                objectName: "shuffleButton"
                anchors.verticalCenter: parent.verticalCenter
                pillHeight: 40
                round: false
                foreground: Theme.zinc900
                enabled: header.loaded && header.trackCount > 0
                text: Tr.t("Aléatoire")
                Accessible.name: text
                contentItem: PillIconLabel {
                    symbol: "shuffle"
                    text: shuffleButton.text
                    font: shuffleButton.font
                    color: shuffleButton.foreground
                }
                onClicked: header.shuffle()
            }
            Loader {
                objectName: "menuSlot"
                anchors.verticalCenter: parent.verticalCenter
                active: header.menuCard !== undefined && header.menuCard !== null
                sourceComponent: PlaylistMenu { card: header.menuCard }
            }
        }
    }
}
