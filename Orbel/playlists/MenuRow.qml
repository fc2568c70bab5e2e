import QtQuick
import QtQuick.Templates as T
import Orbel

// One row of a context menu: its symbol, its title on one line and, when given, a trailing symbol
// (the row that opens a further pane). A destructive row is red; every row gets the same zinc
// highlight under the pointer. The whole row takes the click (`clicked`).
T.AbstractButton {
    id: row
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(row)) row.clicked()
    property string title
    property string symbol
    property string trailingSymbol
    property bool destructive: false

    readonly property bool hovering: pointer.hovered
    readonly property color ink: destructive ? Qt.rgba(0.86, 0.15, 0.15, 1) : Theme.zinc[800]

    implicitWidth: 228
    implicitHeight: 34
    width: parent ? parent.width : implicitWidth
    padding: 0
    hoverEnabled: true

    Accessible.role: Accessible.MenuItem
    Accessible.name: title

    background: Rectangle {
        objectName: "hoverFill"
        radius: 9
        color: row.hovering ? Qt.alpha(Theme.zinc[200], 0.7) : "transparent"
    }

    contentItem: Item {
        Row {
            id: line
            x: 10
            width: parent.width - 20
            height: parent.height
            spacing: 10
            Item {
                width: 16
                height: parent.height
                SymbolIcon {
                    anchors.centerIn: parent
                    name: row.symbol
                    size: 14
                    color: row.ink
                }
            }
            Text {
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - 26 - (trailing.visible ? trailing.width + 10 : 0)
                text: row.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: row.ink
            }
        }
        SymbolIcon {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: row.trailingSymbol !== ""
            name: row.trailingSymbol
            size: 12
            color: Theme.zinc400
        }
    }

    HoverHandler {
        id: pointer
        cursorShape: Qt.PointingHandCursor
    }
}
