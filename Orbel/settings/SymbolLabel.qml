import QtQuick
import Orbel

// A button label: a symbol, then its text 6 points after it, in one colour.
Row {
    id: label
    property string symbol
    property string text
    property color color: Theme.zinc900

    spacing: 6
    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: label.symbol
        size: 13
        color: label.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        color: label.color
    }
}
