import QtQuick
import Orbel

// The listening room over the whole window: the backend's room page, fed with what plays and the
// user's shelf, and carrying out the page's play, pause, next and previous. The room colour
// covers the page until it says it is ready, then fades away (at once with reduced motion); a
// page that never gets ready stays covered. The round exit button at the top right fades out
// while the pointer rests and comes back when it moves; Escape leaves as well.
Rectangle {
    id: room
    signal closeRequested()
    property var player: App.player
    property var session: App.session
    readonly property bool ready: page.ready

    color: "#120904"

    ListeningRoomModel {
        id: model
        player: room.player
        session: room.session
    }

    RoomWebView {
        id: page
        anchors.fill: parent
        room: model
    }

    Rectangle {
        id: cover
        objectName: "roomCover"
        anchors.fill: parent
        color: room.color
        opacity: page.ready ? 0 : 1
        Behavior on opacity {
            NumberAnimation { duration: UserDefaults.reduceMotion ? 0 : 1200; easing.type: Easing.OutQuad }
        }
    }

    IdleWatch {
        id: idleWatch
        target: room
    }

    OverlayCloseButton {
        id: exit
        objectName: "roomExit"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24
        tip: Tr.t("Quitter la salle d'écoute")
        fill: Qt.rgba(0, 0, 0, 0.35)
        rim: Qt.rgba(1, 1, 1, 0.1)
        symbolColor: "#F6E7D6"
        opacity: idleWatch.idle ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.OutQuad } }
        onClicked: room.closeRequested()
    }

    Shortcut {
        sequence: "Escape"
        onActivated: room.closeRequested()
    }
}
