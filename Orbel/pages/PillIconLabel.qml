import QtQuick
import Orbel

// A symbol and a text side by side, for the content of a pill button that names its action
// with both (play, pause, shuffle).
Row {
    id: label
    property string symbol
    property string text
    property color color: Theme.zinc900
    property font font

    spacing: 6

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        visible: label.symbol !== ""
        name: label.symbol
        size: label.font.pixelSize
        color: label.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.text
        font: label.font
        color: label.color
    }
}
