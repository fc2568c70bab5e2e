import QtQuick
import QtQuick.Controls
import Orbel

// The panel's round-cornered icon button: a symbol in `tint`, a tooltip when `tip` is given.
IconButtonStyle {
    id: button
    property string symbol
    property real symbolSize: 13
    property color tint: Theme.zinc[600]
    property string tip

    size: 32
    Accessible.role: Accessible.Button
    Accessible.name: tip
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    ToolTip.delay: 600

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: button.symbol
            size: button.symbolSize
            color: button.tint
        }
    }
}
