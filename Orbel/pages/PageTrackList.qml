import QtQuick
import Orbel

// The shared track table placed in a page that the page column scrolls. The table is as tall as
// all its rows, but only the rows in the visible band exist: the table's own view is one
// viewport high and follows the scroll position.
Item {
    id: root
    property string source
    property var tracks: []
    property string editablePlaylistId
    property var addCard
    property var player: App.player
    readonly property alias list: table

    implicitHeight: table.contentHeight

    PageViewport {
        id: viewport
        item: root
    }

    TrackList {
        id: table
        objectName: "trackList"
        width: root.width
        interactive: false
        height: viewport.scrolls ? Math.min(viewport.visibleHeight, root.height) : root.height
        y: Math.max(0, Math.min(viewport.visibleTop, root.height - height))
        contentY: originY + y
        source: root.source
        tracks: root.tracks
        editablePlaylistId: root.editablePlaylistId
        addCard: root.addCard
        player: root.player
    }
}
