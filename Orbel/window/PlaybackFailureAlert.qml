import QtQuick
import Orbel

// "Lecture impossible": the alert for a track that could not be played, shown while the player
// holds a failure message. OK, Return and Escape dismiss it, which clears the message, so the
// alert comes back only with the next failure. It takes clicks only while shown; the window's
// title strip still moves the window then.
Item {
    id: alert
    objectName: "playbackFailureAlert"
    property var player: App.player
    readonly property bool shown: !!player && player.hasError

    visible: shown
    onShownChanged: if (shown) box.forceActiveFocus()

    function dismiss() {
        if (player && player.hasError)
            player.clearError()
    }

    // The window behind is dimmed and takes no clicks while the alert shows.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
        // Nor does a screen reader's press.
        Component.onCompleted: PointerReach.addBlocker(this)
    }
    // Above the shield, the window's title strip still moves the window (and takes the press).
    WindowDragArea {
        objectName: "alertDragArea"
        width: parent.width
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.18)
    }

    Rectangle {
        id: box
        objectName: "alertBox"
        anchors.centerIn: parent
        width: 280
        height: content.implicitHeight + 40
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
        focus: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: Tr.t("Lecture impossible")
        Accessible.description: message.text

        Keys.onReturnPressed: alert.dismiss()
        Keys.onEnterPressed: alert.dismiss()
        Keys.onEscapePressed: alert.dismiss()

        Column {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 8

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("Lecture impossible")
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.zinc900
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                id: message
                objectName: "alertMessage"
                width: parent.width
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                text: alert.player && alert.player.errorMessage ? alert.player.errorMessage : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc500
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { width: 1; height: 4 }
            PlainPointerStyle {
                objectName: "alertOk"
                width: parent.width
                height: 30
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: Tr.t("OK")
                onClicked: alert.dismiss()
                background: Rectangle {
                    radius: 8
                    color: Theme.zinc900
                }
                contentItem: Text {
                    text: Tr.t("OK")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.surface
                    Accessible.ignored: true
                }
            }
        }
    }
}
