import QtQuick
import Orbel

// The large title of a page and its optional lead line.
Column {
    id: header
    property string title
    property string lead

    spacing: 4

    Text {
        width: header.width
        text: header.title
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 30
        font.weight: Font.DemiBold
        font.letterSpacing: -0.6
        color: Theme.zinc900
    }
    Text {
        width: header.width
        visible: header.lead !== ""
        text: header.lead
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.zinc500
    }
}
