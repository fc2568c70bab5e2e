import QtQuick
import Orbel

// The artist page's header: over a near-black ground, the picture blurred and darkened by a
// gradient; at the bottom, the round picture (a microphone without one) beside "ARTISTE", the
// name and the genres and followers line. The whole is a rounded card at least 320 high.
Item {
    id: header
    property url picture
    property string name
    property string meta
    property real topPadding: 0
    // The colour around the card: its rounded corners are painted in it.
    property color backdropColor: Theme.surface

    readonly property bool hasPicture: picture.toString() !== ""

    implicitWidth: 800
    implicitHeight: topPadding + card.height

    Item {
        id: card
        y: header.topPadding
        width: header.width
        height: Math.max(320, row.implicitHeight + 64)
        // No layer: the card clips its square edges and its corners are painted over (below).
        clip: true

        Rectangle {
            anchors.fill: parent
            color: Theme.nearBlack
        }
        // The picture blurred once into an image, made in steps of 64 points so that resizing
        // the window rarely makes it again; the crop takes up the difference.
        Image {
            objectName: "blurredPicture"
            readonly property size made: Qt.size(Math.ceil(width / 64) * 64, Math.ceil(height / 64) * 64)
            anchors.fill: parent
            visible: header.hasPicture && status === Image.Ready
            opacity: 0.6
            scale: 1.2
            source: header.hasPicture ? EffectImages.blurred(header.picture, made.width, made.height, 60) : ""
            sourceSize: made
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.1) }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.3) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
            }
        }

        Row {
            id: row
            x: 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 32
            width: parent.width - 64
            spacing: 32

            Item {
                id: disc
                width: 176
                height: 176
                anchors.bottom: parent.bottom

                RoundedShadow {
                    anchors.fill: parent
                    radius: width / 2
                    blur: 30
                    offsetY: 24
                    color: Qt.rgba(0, 0, 0, 0.5)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.zinc[800]
                }
                Image {
                    objectName: "portrait"
                    anchors.fill: parent
                    visible: header.hasPicture && status === Image.Ready
                    source: EffectImages.rounded(header.picture, disc.width, disc.height, disc.width / 2)
                    sourceSize: Qt.size(disc.width, disc.height)
                    asynchronous: true
                }
                SymbolIcon {
                    objectName: "microphone"
                    anchors.centerIn: parent
                    visible: !header.hasPicture
                    name: "music.mic"
                    size: 52
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.15)
                }
            }

            Column {
                anchors.bottom: parent.bottom
                bottomPadding: 8
                width: row.width - disc.width - row.spacing
                spacing: 4

                Text {
                    text: Tr.t("ARTISTE")
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.9
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Text {
                    objectName: "artistName"
                    width: parent.width
                    height: Math.min(implicitHeight, 2 * 62)
                    text: header.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    fontSizeMode: Text.Fit
                    minimumPixelSize: Math.round(56 * 0.6)
                    font.family: Theme.fontFamily
                    font.pixelSize: 56
                    font.weight: Font.DemiBold
                    font.letterSpacing: -2
                    color: Theme.white
                }
                Text {
                    objectName: "artistMeta"
                    width: parent.width
                    visible: header.meta !== ""
                    topPadding: 8
                    text: header.meta
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
            }
        }

        // The rounded corners: a frame in the surrounding colour whose inner edge is the card's
        // 24-point rounded outline, clipped by the card to the corners it covers.
        Rectangle {
            readonly property real band: 12
            x: -band
            y: -band
            width: card.width + 2 * band
            height: card.height + 2 * band
            radius: 24 + band
            color: "transparent"
            border.width: band
            border.color: header.backdropColor
        }
    }
}
