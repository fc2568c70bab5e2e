import QtQuick
import Orbel

// The keyboard shortcuts in two columns, filled row by row: each entry its key caps and what it
// does. `shortcuts` is a list of { keys: [glyph, …], label }.
Grid {
    id: list
    property var shortcuts: []

    width: parent ? parent.width : implicitWidth
    columns: 2
    rowSpacing: 10
    columnSpacing: 0

    Repeater {
        model: list.shortcuts
        Row {
            id: entry
            required property var modelData
            width: list.width / 2
            spacing: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: entry.modelData.keys.join(" ") + " " + entry.modelData.label

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: entry.modelData.keys
                    KeyCap {
                        required property string modelData
                        glyph: modelData
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.modelData.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.zinc[600]
            }
        }
    }
}
