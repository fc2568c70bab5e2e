import QtQuick
import Orbel

// A link to a web page, with the arrow that says it leaves the app: opens `link` in the default
// browser. The page hands it only addresses it has checked to be http or https.
PlainPointerStyle {
    id: control
    property url link
    property color color: Theme.zinc900
    property real sidePadding: 0
    property real minimumHeight: 0

    text: ""
    Accessible.role: Accessible.Link
    Accessible.name: text
    onClicked: if (link.toString() !== "") Qt.openUrlExternally(link)

    contentItem: Item {
        implicitWidth: row.implicitWidth + 2 * control.sidePadding
        implicitHeight: Math.max(row.implicitHeight, control.minimumHeight)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Text {
                objectName: "linkLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: control.color
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.right"
                size: 12
                color: control.color
            }
        }
    }
}
