import QtQuick
import Orbel

// A titled group of settings: the title, its content (usually a SettingsCard) and an optional
// note under it that wraps onto as many lines as it needs.
Column {
    id: section
    property string title
    property string note
    default property alias content: holder.data

    topPadding: 32
    spacing: 8

    Text {
        leftPadding: 4
        text: section.title
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.zinc900
    }
    Column {
        id: holder
        width: section.width
    }
    Text {
        visible: section.note !== ""
        width: section.width
        leftPadding: 4
        rightPadding: 4
        text: section.note
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.zinc500
    }
}
