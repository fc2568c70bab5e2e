import QtQuick
import Orbel

// The title of a settings page.
Text {
    property string title
    text: title
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    topPadding: 8
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 26
    font.weight: Font.DemiBold
    font.letterSpacing: -0.5
    color: Theme.zinc900
}
