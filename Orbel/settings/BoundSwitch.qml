import QtQuick
import Orbel

// A spring switch that keeps showing `value` (a stored setting, the updater's flag) after its own
// clicks: each click reports the new state through `changedTo`, and the switch then follows
// `value` again, so a change made elsewhere (the menu, the onboarding, a rollback) shows at once.
SpringSwitch {
    id: control
    property bool value
    signal changedTo(bool on)

    isOn: value
    onSwitched: (on) => {
        control.changedTo(on)
        control.isOn = Qt.binding(() => control.value)
    }
}
