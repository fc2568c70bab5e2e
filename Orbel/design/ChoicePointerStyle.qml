import QtQuick
import Orbel

// One of a choice: a PlainPointerStyle (drawn by its caller, the pointing hand while enabled) that
// a screen reader reads as a radio button, checked while `checked`, which the caller binds to what
// is chosen. A click does not flip it, it only reports `clicked`; a screen reader's toggle acts
// as a click too.
PlainPointerStyle {
    id: control
    Accessible.role: Accessible.RadioButton
    Accessible.onToggleAction: if (PointerReach.reaches(control)) control.clicked()
    checkable: false
}
