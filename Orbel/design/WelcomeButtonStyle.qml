import QtQuick
import QtQuick.Templates as T
import Orbel

// The large buttons of the first-run screens: solid dark when `prominent`, outlined light when
// not. The label may be replaced by any item through contentItem (a ShimmerText while busy).
T.Button {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    property bool prominent: true

    leftPadding: 18
    rightPadding: 18
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    opacity: enabled ? 1 : 0.5
    scale: down ? 0.98 : 1

    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.prominent ? Theme.surface : Theme.zinc900
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 14
        color: control.prominent ? Theme.zinc900 : Theme.surface
        border.width: control.prominent ? 0 : 1
        border.color: Theme.zinc200
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
