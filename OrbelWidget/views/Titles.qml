import QtQuick
import OrbelWidget

// The title over the artist, one line each; "Rien en lecture" and "Orbel" when nothing plays.
Column {
    id: titles
    property var entry
    property int titleSize: 15
    property int artistSize: 12
    property int alignment: Text.AlignLeft
    property color primary: "black"
    property color secondary: "gray"

    spacing: 1

    Text {
        objectName: "titleText"
        width: titles.width
        text: titles.entry.hasState ? titles.entry.title : HostLanguage.t("Rien en lecture")
        textFormat: Text.PlainText
        font.pixelSize: titles.titleSize
        font.weight: Font.DemiBold
        color: titles.primary
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: titles.alignment
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "artistText"
        width: titles.width
        text: titles.entry.hasState ? titles.entry.artist : "Orbel"
        textFormat: Text.PlainText
        font.pixelSize: titles.artistSize
        color: titles.secondary
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: titles.alignment
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
