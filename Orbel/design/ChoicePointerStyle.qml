import QtQuick
import QtQuick.Templates as T
import Orbel

// One of a choice, drawn exactly as its caller draws it (contentItem), with the pointing hand
// while enabled and no press feedback or indicator of its own, as PlainPointerStyle. A screen
// reader reads it as a radio button (a role only a radio button template keeps), checked while
// `checked`, which the caller binds to what is chosen: a click does not flip it, it only reports
// `clicked`.
T.RadioButton {
    id: control
    // A screen reader's press or toggle (AT-SPI "Press", "Toggle") acts as a click, and only where
    // a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(control)) control.clicked()
    Accessible.onToggleAction: if (PointerReach.reaches(control)) control.clicked()
    checkable: false
    autoExclusive: false
    padding: 0
    spacing: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    indicator: null
    background: null

    PointerHand {}
}
