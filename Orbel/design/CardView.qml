import QtQuick
import Orbel

// The tile of a playlist or album: the cover with a play button on hover, the title and one
// detail line. A click opens the card's page; a click on the play button only plays.
Item {
    id: view
    property var card
    // False: 160 points wide. True: the width the caller gives (grids).
    property bool fill: false
    property var player: App.player
    property var router: App.router

    readonly property string source: card ? card.source : ""
    readonly property bool current: !!player && player.source !== "" && player.source === source
    readonly property bool loading: !!player && player.loadingSource !== "" && player.loadingSource === source
    readonly property bool hovering: hover.hovered

    implicitWidth: 160
    implicitHeight: column.implicitHeight
    width: fill ? implicitWidth : 160
    Accessible.role: Accessible.Button
    Accessible.name: card ? card.title : ""
    Accessible.description: card ? Format.detailOf(card) : ""
    // Its press acts as a click where a click would reach it: the card's page opens.
    Accessible.onPressAction: if (PointerReach.reaches(view)) view.openCard()

    function openCard() {
        if (view.router && view.card)
            view.router.navigate(view.router.collection(view.card))
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: view.openCard()
    }

    Column {
        id: column
        width: parent.width
        spacing: 0

        Item {
            id: cover
            width: column.width
            height: width
            transform: Translate {
                y: view.hovering ? -2 : 0
                Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }

            RoundedShadow {
                anchors.fill: parent
                radius: 12
                blur: 12
                offsetY: 10
                color: Qt.rgba(0, 0, 0, 0.22)
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.zinc[100]
            }
            Artwork {
                anchors.fill: parent
                radius: 12
                url: view.card && view.card.hasArtwork ? view.card.artworkUrl : ""
            }
            PlayButton {
                objectName: "playButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                source: view.source
                title: view.card ? view.card.title : ""
                player: view.player
                shown: view.current || view.hovering || view.loading
            }
        }

        Text {
            topPadding: 10
            width: column.width
            text: view.card ? view.card.title : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.zinc900
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: column.width
            // Reads the language so the count follows it.
            text: view.card ? (Tr.english, Format.detailOf(view.card)) : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.zinc500
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
