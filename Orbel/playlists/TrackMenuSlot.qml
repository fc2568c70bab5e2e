import QtQuick
import Orbel

// The 40-point ellipsis at the end of a track row: the track's menu.
Item {
    id: slot
    property var track
    property string removableFrom

    implicitWidth: 40
    implicitHeight: 32

    TrackMenu {
        anchors.fill: parent
        track: slot.track
        removableFrom: slot.removableFrom
    }
}
