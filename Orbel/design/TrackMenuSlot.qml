import QtQuick
import QtQuick.Controls
import Orbel

// The 40-point ellipsis at the end of a track row. It loads the playlist subsystem's TrackMenu
// when the module has one, and otherwise asks for the track's menu through TrackHooks.
Item {
    id: slot
    property var track
    property string removableFrom

    implicitWidth: 40
    implicitHeight: 32

    Loader {
        id: menu
        anchors.fill: parent
        active: App.hasView("TrackMenu")
        source: active ? "qrc:/Orbel/TrackMenu.qml" : ""
        onLoaded: {
            item.track = Qt.binding(() => slot.track)
            item.removableFrom = Qt.binding(() => slot.removableFrom)
        }
    }

    PlainPointerStyle {
        anchors.fill: parent
        visible: !menu.active
        hoverEnabled: true
        ToolTip.visible: hovered && !!slot.track
        ToolTip.text: slot.track ? Tr.t("Actions pour %@", [slot.track.title]) : ""
        ToolTip.delay: 600
        onClicked: TrackHooks.trackMenuRequested(slot.track, slot.removableFrom, slot, undefined)
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 15
                color: Theme.zinc500
            }
        }
    }
}
