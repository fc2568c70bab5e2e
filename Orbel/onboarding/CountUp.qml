import QtQuick
import Orbel

// A counter that counts up to `to` over 0.8 s (easing out) each time its target moves, from the
// number on screen; a count already there when it first shows is shown at once. Without a target
// it shows its pending text; without a total, "…". Its digits are monospaced, so the line holds
// still while the numbers climb.
TabularText {
    id: counter
    property var to: undefined           // a number, or undefined
    property var total: undefined
    property bool playlists: false
    property real from: 0
    property real startedAt: 0           // ms since the epoch; 0 shows the target at once
    property real now: Date.now()

    readonly property bool pending: to === undefined || to === null
    readonly property real value: pending ? 0
        : Onboarding.countUpValue(from, to, startedAt === 0 ? 1e9 : (now - startedAt) / 1000)

    // The previous target and whether the counter has shown yet.
    property real previous: 0
    property bool shown: false

    // The count goes on from the number on screen (computed with the previous target), so the
    // first count after the pending text climbs from 0. It reads `to` itself: this runs from the
    // change of `to`, maybe before `pending` has followed it.
    function retarget() {
        if (to === undefined || to === null)
            return
        const moment = Date.now()
        const elapsed = startedAt === 0 ? 1e9 : (moment - startedAt) / 1000
        from = Onboarding.countUpValue(from, previous, elapsed)
        startedAt = shown ? moment : 0
        now = moment
        previous = to
    }
    onToChanged: retarget()
    Component.onCompleted: { retarget(); shown = true }

    text: ServicesStatus.counterLabel(pending ? undefined : value, total, playlists)
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.zinc500
    horizontalAlignment: Text.AlignHCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FrameAnimation {
        running: counter.visible && !counter.pending && counter.startedAt !== 0
                 && (counter.now - counter.startedAt) < 800
        onTriggered: counter.now = Date.now()
    }
}
