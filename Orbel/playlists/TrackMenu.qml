import QtQuick
import QtQuick.Controls
import Orbel

// The ellipsis button at the end of a track row. A click opens the track's menu beside the
// button; a right-click anywhere on the row the button sits in (which the row reports through
// TrackHooks) opens the same menu at the clicked point.
Item {
    id: button
    property var track
    // The id on its service of the playlist the row shows, when the track may be removed from it.
    property string removableFrom
    // Handed on to the menu (tests hand in their own).
    property alias actions: modifier.actions
    property alias store: modifier.store
    property alias session: modifier.session
    readonly property alias menu: modifier

    implicitWidth: 40
    implicitHeight: 40

    PlainPointerStyle {
        id: face
        objectName: "trackMenuButton"
        anchors.centerIn: parent
        width: 40
        height: 40
        hoverEnabled: true
        contentItem: EllipsisLabel {
            size: 40
        }
        // The tip names the track: made while the pointer is over the button, and never while
        // the menu shows (it would lie over the menu's first row).
        Loader {
            active: face.hovered && !!button.track && !modifier.open
            sourceComponent: PlainToolTip {
                parent: face
                visible: true
                delay: 600
                text: button.track ? Tr.t("Actions pour %@", [button.track.title]) : ""
            }
        }
        Accessible.name: button.track ? Tr.t("Actions pour %@", [button.track.title]) : ""
        onClicked: {
            modifier.host = button
            modifier.point = undefined
            modifier.open = !modifier.open
        }
    }

    TrackMenuModifier {
        id: modifier
        track: button.track
        removableFrom: button.removableFrom
        host: button
    }

    Connections {
        target: TrackHooks
        function onTrackMenuRequested(track, removableFrom, anchor, point) {
            if (point === undefined || point === null || !anchor || !button.isWithin(anchor))
                return
            modifier.host = anchor
            modifier.point = point
            modifier.open = true
        }
    }

    function isWithin(item) {
        for (let p = button.parent; p; p = p.parent) {
            if (p === item)
                return true
        }
        return false
    }
}
