import QtQuick
import QtQuick.Controls
import Orbel

// A confirmation over the whole window: a title, a message, the destructive action and a cancel
// button. Escape, a click beside the card and "Annuler" close it without `confirmed`; every way of
// closing it ends with `closed`.
Popup {
    id: dialog
    property string title
    property string message
    property string confirmText
    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 320
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }

    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }

    contentItem: Column {
        spacing: 8
        Text {
            width: dialog.availableWidth
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.zinc900
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: dialog.availableWidth
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc500
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Column {
            width: dialog.availableWidth
            spacing: 8
            PillButtonStyle {
                objectName: "confirmButton"
                width: dialog.availableWidth
                text: dialog.confirmText
                primary: true
                Accessible.name: text
                contentItem: Text {
                    text: parent.text
                    font: parent.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: height / 2; color: Theme.red }
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
            }
            OutlinePillStyle {
                objectName: "cancelButton"
                width: dialog.availableWidth
                text: Tr.t("Annuler")
                Accessible.name: text
                onClicked: dialog.close()
            }
        }
    }
}
