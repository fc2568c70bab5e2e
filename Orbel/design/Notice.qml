import QtQuick
import Orbel

// A rounded grey box holding one text, for what a page has to say instead of its content.
Rectangle {
    id: notice
    property string text

    implicitWidth: 400
    implicitHeight: label.implicitHeight + 32
    radius: 16
    color: Theme.zinc[100]

    Text {
        id: label
        x: 20
        y: 16
        width: notice.width - 40
        text: notice.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.zinc[700]
    }
}
