import QtQuick
import Qt5Compat.GraphicalEffects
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

    readonly property bool hasPicture: picture.toString() !== ""

    implicitWidth: 800
    implicitHeight: topPadding + card.height

    Item {
        id: card
        y: header.topPadding
        width: header.width
        height: Math.max(320, row.implicitHeight + 64)
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: card.width
                height: card.height
                radius: 24
            }
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.nearBlack
        }
        Item {
            anchors.fill: parent
            visible: header.hasPicture
            opacity: 0.6
            Image {
                id: backdrop
                anchors.fill: parent
                source: header.picture
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(512, 512)
                visible: false
            }
            FastBlur {
                anchors.fill: parent
                source: backdrop
                radius: 60
                scale: 1.2
                visible: backdrop.status === Image.Ready
            }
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

                DropShadow {
                    anchors.fill: discShape
                    source: discShape
                    color: Qt.rgba(0, 0, 0, 0.5)
                    radius: 30
                    samples: 61
                    verticalOffset: 24
                    transparentBorder: true
                }
                Rectangle {
                    id: discShape
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.zinc[800]
                }
                Image {
                    id: portrait
                    objectName: "portrait"
                    anchors.fill: parent
                    visible: false
                    source: header.picture
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(352, 352)
                }
                OpacityMask {
                    anchors.fill: parent
                    source: portrait
                    visible: header.hasPicture && portrait.status === Image.Ready
                    maskSource: Rectangle {
                        width: disc.width
                        height: disc.height
                        radius: width / 2
                    }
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
    }
}
