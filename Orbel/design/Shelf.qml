import QtQuick
import Orbel

// A titled row of items that scrolls sideways; only the items in view are built. The items
// start in line with the title while the scrolling area reaches 12 points past either side.
Column {
    id: shelf
    property string title
    property string lead
    property alias model: list.model
    property alias delegate: list.delegate
    // The height of one item (a 160-point card with its two lines by default).
    property real itemHeight: 212

    topPadding: 32
    spacing: 12

    SectionTitle {
        width: shelf.width
        title: shelf.title
        lead: shelf.lead
    }

    ListView {
        id: list
        x: -12
        width: shelf.width + 24
        height: itemHeight + 24
        orientation: ListView.Horizontal
        spacing: 20
        leftMargin: 12
        rightMargin: 12
        topMargin: 6
        bottomMargin: 18
        clip: false
        boundsBehavior: Flickable.StopAtBounds
        // Cards are 160 wide: build one screen ahead so scrolling finds them ready.
        cacheBuffer: 360
    }
}
