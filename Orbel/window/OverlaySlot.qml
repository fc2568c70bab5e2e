import QtQuick
import Orbel

// One full-window overlay of the main window: built when shown, faded in, faded out and then
// destroyed, so a closed overlay runs nothing.
Item {
    id: slot
    property Component view
    property bool shown: false
    property int duration: 350
    signal closeRequested()

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: slot.duration; easing.type: Easing.OutQuad } }

    Loader {
        id: loader
        anchors.fill: parent
        active: slot.visible
        sourceComponent: slot.view
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onCloseRequested() { slot.closeRequested() }
    }
}
