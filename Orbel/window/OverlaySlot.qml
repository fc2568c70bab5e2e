import QtQuick
import Orbel

// One full-window overlay of the main window: built when shown, faded in, faded out and then
// destroyed, so a closed overlay runs nothing. A view that is not part of the application yet
// leaves the slot empty.
Item {
    id: slot
    property string view
    property bool shown: false
    property int duration: 350
    // The overlay's view is part of the application.
    readonly property bool present: App.hasView(view)
    signal closeRequested()

    objectName: "overlay" + view
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: slot.duration; easing.type: Easing.OutQuad } }

    Loader {
        id: loader
        anchors.fill: parent
        active: slot.visible && slot.present
        source: active ? "qrc:/Orbel/" + slot.view + ".qml" : ""
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onCloseRequested() { slot.closeRequested() }
    }
}
