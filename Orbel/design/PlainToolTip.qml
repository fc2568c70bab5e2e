import QtQuick
import QtQuick.Controls

// A tool tip that shows its text exactly as it is. The style's own tip reads a text that looks
// like markup as rich text, drawing its tags and fetching the images it names: a tip that carries
// an outside text (a track's title, an artist's name) uses this one.
ToolTip {
    id: tip
    contentItem: Text {
        objectName: "toolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
