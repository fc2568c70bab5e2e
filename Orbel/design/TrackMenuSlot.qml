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
        id: fallback
        anchors.fill: parent
        visible: !menu.active
        hoverEnabled: true
        Loader {
            active: fallback.hovered && !!slot.track
            sourceComponent: PlainToolTip {
                parent: fallback
                visible: true
                delay: 600
                text: slot.track ? Tr.t("Actions pour %@", [slot.track.title]) : ""
            }
        }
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
