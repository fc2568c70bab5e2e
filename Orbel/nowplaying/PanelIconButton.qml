import QtQuick
import QtQuick.Controls
import Orbel

// The panel's round-cornered icon button: a symbol in `tint`, a tooltip when `tip` is given.
// A button that opens something over itself sets `tipShown` false while that shows, so the tip
// never lies over it.
IconButtonStyle {
    id: button
    property string symbol
    property real symbolSize: 13
    property color tint: Theme.zinc[600]
    property string tip
    property bool tipShown: true

    size: 32
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Loader {
        active: button.tip !== "" && button.tipShown && button.hovered
        sourceComponent: PlainToolTip {
            parent: button
            visible: true
            delay: 600
            text: button.tip
        }
    }

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: button.symbol
            size: button.symbolSize
            color: button.tint
        }
    }
}
