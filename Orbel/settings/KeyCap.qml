import QtQuick
import Orbel

// One key of a keyboard shortcut, drawn as a small raised cap.
Item {
    id: cap
    property string glyph

    implicitWidth: Math.max(22, label.implicitWidth + 12)
    implicitHeight: Math.max(22, label.implicitHeight)

    Rectangle {
        // The cap's shadow: black at 6 %, no blur, one point down.
        y: 1
        width: parent.width
        height: parent.height
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.06)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: cap.glyph
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Medium
        color: Theme.zinc[700]
    }
}
