import QtQuick
import QtQuick.Controls
import Orbel

// The round button that closes a window-filling view: the "leave full screen" symbol in a 40-point
// circle. `tip` is its tooltip and its accessible name (already translated).
PlainPointerStyle {
    id: button
    property string tip
    property color fill: Qt.rgba(1, 1, 1, 0.12)
    property color rim: "transparent"
    property color symbolColor: "white"

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: tip
    Accessible.role: Accessible.Button
    ToolTip.visible: hovered && opacity > 0.5
    ToolTip.delay: 600
    ToolTip.text: tip

    contentItem: Item {
        implicitWidth: 40
        implicitHeight: 40
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.fill
            border.width: button.rim.a > 0 ? 1 : 0
            border.color: button.rim
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: "arrow.down.right.and.arrow.up.left"
            size: 13
            color: button.symbolColor
        }
    }
}
