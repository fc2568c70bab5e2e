import QtQuick
import QtQuick.Templates as T
import Orbel

// A one-line text field with a rounded border and a placeholder.
T.TextField {
    id: field
    implicitWidth: 180
    implicitHeight: 28
    leftPadding: 8
    rightPadding: 8
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.zinc900
    selectionColor: Theme.zinc[300]
    selectedTextColor: Theme.zinc900
    placeholderTextColor: Theme.zinc400
    Accessible.name: placeholderText

    background: Rectangle {
        radius: 6
        color: Theme.surface
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.zinc[500] : Theme.zinc[300]
    }

    Text {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        verticalAlignment: Text.AlignVCenter
        visible: field.text === "" && field.placeholderText !== ""
        text: field.placeholderText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: field.font
        color: field.placeholderTextColor
    }
}
