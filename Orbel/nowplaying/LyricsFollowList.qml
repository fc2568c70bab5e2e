import QtQuick
import Orbel

// Timed lyrics as a lazily built list that keeps the line being sung in its middle. The current
// line comes from the player's position (so it moves at the player's clock); when it changes to a
// line, that line scrolls to the centre, and the first time the list shows it is centred at once.
// A moment between lines leaves the list where it is. The caller gives the row `delegate`, which
// reads `ListView.view.currentId`.
ListView {
    id: list
    property LyricsLoader loader
    property real position
    property bool reduced
    property real topPadding
    property real bottomPadding
    // The id of the line being sung, or undefined.
    readonly property var currentId: loader && loader.timed ? (loader.lines, loader.currentLine(position)) : undefined

    model: loader ? loader.lines : []
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    header: Item { height: list.topPadding; width: 1 }
    footer: Item { height: list.bottomPadding; width: 1 }
    // Rows are built a screen ahead so that a centred line far down has its neighbours ready.
    cacheBuffer: height

    // Whether the list has been laid out once (what is current then is centred without motion).
    property bool shown: false

    function centre(animated) {
        if (currentId === undefined || count === 0 || height <= 0)
            return
        const from = contentY
        forceLayout()
        positionViewAtIndex(currentId, ListView.Center)
        if (!animated)
            return
        const to = contentY
        if (Math.abs(to - from) < 0.5)
            return
        contentY = from
        scroll.to = to
        scroll.restart()
    }

    Component.onCompleted: Qt.callLater(() => {
        centre(false)
        shown = true
    })
    onCurrentIdChanged: {
        if (currentId === undefined || !shown)
            return
        centre(true)
        settled.restart()
    }
    onHeightChanged: if (shown) centre(false)

    // The rows change size as their emphasis moves; once they have, the line is centred afresh.
    Timer {
        id: settled
        interval: (list.reduced ? 150 : 330) + 30
        onTriggered: list.centre(true)
    }

    LyricsEase {
        id: scroll
        target: list
        property: "contentY"
        reduced: list.reduced
        reducedDuration: 180
        response: 0.55
        dampingFraction: 0.88
    }
}
