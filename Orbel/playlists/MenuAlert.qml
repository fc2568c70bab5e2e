import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orbel

// An alert over the window: a title, an optional text field, and its buttons side by side (the
// cancel button first; without `acceptTitle` the cancel button alone). Any button closes it; so
// does Escape, as the cancel button would.
// `accepted` and `cancelled` tell which ended it; `closed` follows either.
Popup {
    id: alert
    property string title
    property bool hasField: false
    property string placeholder
    property alias fieldText: field.text
    property string acceptTitle
    property string cancelTitle: Tr.t("Annuler")
    signal accepted()
    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 280
    modal: true
    dim: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape

    property bool answered: false
    onClosed: if (!answered) cancelled()
    onOpened: if (hasField) { field.forceActiveFocus(); field.selectAll() }

    function answer(accept) {
        answered = true
        if (accept)
            accepted()
        else
            cancelled()
        close()
    }

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.18) }

    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }

    contentItem: Column {
        spacing: 14
        Text {
            objectName: "alertTitle"
            width: parent.width
            text: alert.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.zinc900
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        T.TextField {
            id: field
            objectName: "alertField"
            visible: alert.hasField
            width: parent.width
            height: 32
            leftPadding: 10
            rightPadding: 10
            placeholderText: alert.placeholder
            placeholderTextColor: Theme.zinc400
            color: Theme.zinc900
            selectionColor: Theme.zinc200
            selectedTextColor: Theme.zinc900
            verticalAlignment: TextInput.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: 13
            Accessible.name: alert.placeholder
            onAccepted: alert.answer(true)
            background: Rectangle {
                radius: 8
                color: Theme.surface
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Theme.zinc[400] : Theme.zinc200
            }
            // The template leaves the placeholder to a style: drawn here while the field is empty.
            Text {
                x: field.leftPadding
                width: field.width - field.leftPadding - field.rightPadding
                height: field.height
                verticalAlignment: Text.AlignVCenter
                visible: field.text.length === 0 && !field.preeditText && field.placeholderText !== ""
                text: field.placeholderText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: field.font
                color: field.placeholderTextColor
                Accessible.ignored: true
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            OutlinePillStyle {
                objectName: "cancelButton"
                visible: alert.acceptTitle !== ""
                pillHeight: 30
                text: alert.cancelTitle
                Accessible.name: text
                onClicked: alert.answer(false)
            }
            // An alert with one button: that button cancels, in the solid style.
            PillButtonStyle {
                objectName: alert.acceptTitle !== "" ? "acceptButton" : "cancelButton"
                primary: true
                text: alert.acceptTitle !== "" ? alert.acceptTitle : alert.cancelTitle
                Accessible.name: text
                onClicked: alert.answer(alert.acceptTitle !== "")
            }
        }
    }
}
