import QtQuick
import Orbel

// A button's symbol and text side by side, centred, for the artist page's pill buttons.
Item {
    id: label
    property string symbol
    property string text
    property font font
    property color color

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: label.symbol
            size: 14
            color: label.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label.text
            font: label.font
            color: label.color
        }
    }
}
