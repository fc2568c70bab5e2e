import QtQuick
import Orbel

// The title of a page section and its optional lead line.
Column {
    id: section
    property string title
    property string lead

    spacing: 2

    Text {
        width: section.width
        text: section.title
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.weight: Font.DemiBold
        font.letterSpacing: -0.3
        color: Theme.zinc900
    }
    Text {
        width: section.width
        visible: section.lead !== ""
        text: section.lead
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.zinc500
    }
}
