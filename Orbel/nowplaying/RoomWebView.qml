import QtQuick
import Orbel

// The room page in a web view, driven by its bridge. Made only while the listening room shows:
// the bridge brings the web engine in when this item is complete, so none runs before then.
Item {
    id: root
    property ListeningRoomModel room
    readonly property bool ready: bridge.ready
    readonly property alias bridge: bridge
    readonly property Item view: bridge.view

    RoomBridge {
        id: bridge
        room: root.room
    }

    Component.onCompleted: bridge.attach(root)
}
