import QtQuick
import QtWebEngine
import Orbel

// The room page in a web view, driven by its bridge. Made only while the listening room shows,
// so no web engine runs before then. Permission and full-screen requests of the page are refused.
Item {
    id: root
    property ListeningRoomModel room
    readonly property bool ready: bridge.ready
    readonly property alias bridge: bridge
    readonly property alias view: view

    RoomBridge {
        id: bridge
        room: root.room
    }

    WebEngineView {
        id: view
        objectName: "roomWebView"
        anchors.fill: parent
        profile: bridge.profile
        onFeaturePermissionRequested: (origin, feature) => grantFeaturePermission(origin, feature, false)
        onFullScreenRequested: (request) => request.reject()
        Component.onCompleted: bridge.attach(view)
    }
}
