import QtQuick
import QtQuick.Templates as T
import Orbel

// A button drawn exactly as its caller draws it (contentItem), with the pointing hand while
// enabled and no press feedback of its own.
T.AbstractButton {
    id: control
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: null

    PointerHand {}
}
