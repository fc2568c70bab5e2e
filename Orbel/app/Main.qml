import QtQuick
import QtQuick.Window
import Orbel

// The application's window: frameless (it draws its own title-bar buttons), compact at first.
Window {
    id: window
    title: "Orbel"
    width: 420
    height: 530
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Theme.canvas

    RootView {
        id: root
        anchors.fill: parent
    }

    // Only with the session's content: the compact launch window has no menus to build. Like the
    // window buttons, the strip hides in full screen, where the overlays (listening room,
    // full-screen lyrics) take the whole window; its keys still work there.
    Loader {
        active: !root.compact
        visible: window.visibility !== Window.FullScreen
        x: 76
        y: 2
        sourceComponent: AppMenuBar {}
    }

    PlaybackShortcuts {}

    // The update checker's window, over everything while the user's check and its download show.
    UpdatePromptDialog {}

    // Edges for resizing a frameless window, while it is resizable.
    Repeater {
        model: window.minimumWidth === window.maximumWidth ? [] : [
            { edges: Qt.LeftEdge, x: 0, y: 0, w: 5, h: -1 },
            { edges: Qt.RightEdge, x: -5, y: 0, w: 5, h: -1 },
            { edges: Qt.TopEdge, x: 0, y: 0, w: -1, h: 4 },
            { edges: Qt.BottomEdge, x: 0, y: -5, w: -1, h: 5 },
            { edges: Qt.RightEdge | Qt.BottomEdge, x: -10, y: -10, w: 10, h: 10 }
        ]
        delegate: Item {
            required property var modelData
            x: modelData.x < 0 ? window.width + modelData.x : modelData.x
            y: modelData.y < 0 ? window.height + modelData.y : modelData.y
            width: modelData.w < 0 ? window.width : modelData.w
            height: modelData.h < 0 ? window.height : modelData.h
            HoverHandler {
                cursorShape: (modelData.edges === Qt.LeftEdge || modelData.edges === Qt.RightEdge) ? Qt.SizeHorCursor
                    : (modelData.edges === Qt.TopEdge || modelData.edges === Qt.BottomEdge) ? Qt.SizeVerCursor
                    : Qt.SizeFDiagCursor
            }
            DragHandler {
                target: null
                onActiveChanged: if (active) window.startSystemResize(modelData.edges)
            }
        }
    }
}
