import QtQuick
import Orbel

// An on/off switch whose knob springs between the ends. Each press flips `isOn` and reports it
// through `toggled`, for the owner to store; the knob jumps when the desktop asks for reduced motion.
PlainPointerStyle {
    id: control
    property bool isOn: false
    signal switched(bool isOn)

    checkable: false
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    // A screen reader reads the button's own `checked`, which the template hands over in place
    // of `Accessible.checked`: it follows `isOn` (a click does not flip it, `isOn` flips).
    checked: isOn
    Accessible.description: isOn ? "1" : "0"
    // A screen reader's toggle flips it as a click does, where a click would reach it.
    Accessible.onToggleAction: if (PointerReach.reaches(control)) control.clicked()

    onClicked: {
        isOn = !isOn
        switched(isOn)
    }

    contentItem: Rectangle {
        id: track
        implicitWidth: 44
        implicitHeight: 26
        radius: 9
        color: control.isOn ? Theme.zinc900 : Theme.zinc[200]
        Behavior on color {
            enabled: !Theme.systemReduceMotion
            ColorAnimation { duration: 220 }
        }

        Rectangle {
            id: knobShadow
            x: knob.x
            y: knob.y + 1
            width: 20
            height: 20
            radius: 7
            color: Qt.rgba(0, 0, 0, 0.22)
            opacity: 0.6
        }
        Rectangle {
            id: knob
            width: 20
            height: 20
            radius: 7
            y: 3
            objectName: "switchKnob"
            x: control.isOn ? track.width - width - 3 : 3
            // White in both appearances and both states; its shadow sets it off the light track
            // of the dark appearance.
            color: Theme.white
            Behavior on x {
                enabled: !Theme.systemReduceMotion
                SpringAnimation { spring: 6; damping: 0.38; epsilon: 0.2 }
            }
        }
    }
}
