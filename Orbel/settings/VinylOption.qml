import QtQuick
import Orbel

// One record style on the settings page: a still preview of its record, drawn by the turntable's
// own disc, with its name and description. The style in use carries "Sur la platine" over the
// preview's corner and a dark 2-point border; under the pointer the card turns white with a
// darker edge. A click anywhere on the card, corners included, runs `choose`. A screen reader
// reads the styles as a choice of one, the style in use checked.
ChoicePointerStyle {
    id: option
    property var vinyl
    property bool selected: false
    // What a click does.
    property var choose: () => {}

    readonly property bool hovering: hovered
    readonly property real inner: Math.max(0, width - 32)

    objectName: "vinylOption-" + (vinyl ? vinyl.id : "")
    hoverEnabled: true
    implicitWidth: 116
    implicitHeight: card.implicitHeight
    checked: selected
    Accessible.name: vinyl ? vinyl.name : ""
    Accessible.description: vinyl ? vinyl.description : ""
    onClicked: choose()

    contentItem: Rectangle {
        id: card
        objectName: "vinylOptionCard"
        implicitHeight: 16 + option.inner + 16 + texts.implicitHeight + 16
        radius: 16
        color: option.selected || option.hovering ? Theme.surface : Theme.zinc["50"]
        border.width: option.selected ? 2 : 1
        border.color: option.selected ? Theme.zinc900 : option.hovering ? Theme.zinc["300"] : Theme.zinc200

        Item {
            id: preview
            x: 16
            y: 16
            width: option.inner
            height: width
            // A record of its own that never turns: not playing, on a spin of its own.
            VinylDisc {
                anchors.fill: parent
                vinyl: option.vinyl
                cover: option.vinyl && option.vinyl.kind === "artwork" ? VinylStyle.artworkPreview : ""
                provider: ""
                playing: false
                shadow: true
                spin: Spin {}
            }
        }

        // Sticks out of the preview's top trailing corner by 6 points each way.
        Rectangle {
            objectName: "vinylBadge-" + (option.vinyl ? option.vinyl.id : "")
            visible: option.selected
            anchors.right: preview.right
            anchors.rightMargin: -6
            anchors.top: preview.top
            anchors.topMargin: -6
            width: badgeText.implicitWidth + 16
            height: 22
            radius: height / 2
            color: Theme.surface
            border.width: 1
            border.color: Theme.zinc200
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: Tr.t("Sur la platine")
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.zinc["700"]
            }
        }

        Column {
            id: texts
            x: 16
            anchors.top: preview.bottom
            anchors.topMargin: 16
            width: option.inner
            spacing: 1
            Text {
                objectName: "vinylName"
                width: parent.width
                text: option.vinyl ? option.vinyl.name : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.zinc900
            }
            Text {
                objectName: "vinylDescription"
                width: parent.width
                text: option.vinyl ? option.vinyl.description : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc500
            }
        }
    }
}
