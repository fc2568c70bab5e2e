import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 400
    height: 200

    Component { id: barComponent; ScrubBar {} }
    Component {
        id: playerComponent
        QtObject {
            property var current
            property real position: 0
            property var seeks: []
            function seekTo(seconds) { seeks.push(seconds); position = seconds }
        }
    }
    Component { id: scrubberComponent; Scrubber {} }

    TestCase {
        name: "ScrubBar"
        when: windowShown

        // Every report of the last bar made, as "<fraction> <ended>".
        property var reports: []

        // A bar 200 wide at (100, 50).
        function make(props) {
            // The pointer starts outside, so moving onto the bar enters it.
            mouseMove(root, 5, 195)
            const bar = createTemporaryObject(barComponent, root, Object.assign({ x: 100, y: 50, width: 200 }, props))
            reports = []
            bar.scrubbed.connect((fraction, ended) => reports.push(fraction.toFixed(2) + " " + ended))
            return bar
        }

        function test_reports_the_fraction_under_the_pointer_data() {
            return [
                { tag: "a click without movement", path: [50], reports: ["0.25 false", "0.25 true"] },
                { tag: "a drag", path: [20, 100, 150], reports: ["0.10 false", "0.50 false", "0.75 false", "0.75 true"] },
                { tag: "past the trailing end", path: [150, 260], reports: ["0.75 false", "1.00 false", "1.00 true"] },
                { tag: "past the leading end", path: [20, -40], reports: ["0.10 false", "0.00 false", "0.00 true"] }
            ]
        }
        function test_reports_the_fraction_under_the_pointer(data) {
            const bar = make({ fraction: 0.3 })
            mousePress(bar, data.path[0], 7)
            for (let i = 1; i < data.path.length; ++i)
                mouseMove(bar, data.path[i], 7, -1, Qt.LeftButton)
            mouseRelease(bar, data.path[data.path.length - 1], 7)
            compare(reports, data.reports)
            // The bar never moves itself.
            compare(bar.fraction, 0.3)
        }

        function test_disabled_bar_takes_no_clicks_and_shows_no_knob() {
            const bar = make({ enabled: false, fraction: 0.5 })
            mouseMove(bar, 100, 7)
            mouseClick(bar, 100, 7)
            compare(reports, [])
            compare(bar.thickness, 3)
            compare(findChild(bar, "knob").opacity, 0)
        }

        function test_fill_and_knob_stay_inside_data() {
            return [
                { tag: "zero: a dot, knob flush left", fraction: 0, fill: 4, knob: 0 },
                { tag: "NaN counts as zero", fraction: NaN, fill: 4, knob: 0 },
                { tag: "negative counts as zero", fraction: -0.5, fill: 4, knob: 0 },
                { tag: "half", fraction: 0.5, fill: 100, knob: 95 },
                { tag: "full: knob flush right", fraction: 1, fill: 200, knob: 190 }
            ]
        }
        function test_fill_and_knob_stay_inside(data) {
            const bar = make({ fraction: data.fraction })
            mouseMove(bar, 100, 7)
            tryCompare(bar, "thickness", 4)
            compare(findChild(bar, "fill").width, data.fill)
            compare(findChild(bar, "knob").x, data.knob)
        }

        function test_bar_of_no_width() {
            const bar = make({ width: 0 })
            compare(bar.fractionAt(5), 1)
            compare(bar.fractionAt(0), 0)
            compare(bar.fractionAt(-5), 0)
        }
    }

    TestCase {
        name: "Scrubber"
        when: windowShown

        function test_times_and_seek_once_on_release_data() {
            return [
                // Nothing is left of no track: not the second the bar counts it as.
                { tag: "nothing current", current: null, position: 0, elapsed: "0:00", remaining: "-0:00", enabled: false },
                { tag: "a track", current: { id: "spotify:1", duration: 200 }, position: 50, elapsed: "0:50", remaining: "-2:30", enabled: true },
                { tag: "a track of no length", current: { id: "spotify:1", duration: 0 }, position: 1, elapsed: "0:01", remaining: "-0:00", enabled: true },
                { tag: "a track of no length, at its start", current: { id: "spotify:1", duration: 0 }, position: 0, elapsed: "0:00", remaining: "-0:00", enabled: true }
            ]
        }
        function test_times_and_seek_once_on_release(data) {
            const player = createTemporaryObject(playerComponent, root, { current: data.current, position: data.position })
            const scrubber = createTemporaryObject(scrubberComponent, root, { player: player, width: 300, x: 50, y: 50 })
            compare(findChild(scrubber, "elapsed").text, data.elapsed)
            compare(findChild(scrubber, "remaining").text, data.remaining)
            const bar = findChild(scrubber, "positionBar")
            compare(bar.enabled, data.enabled)
            if (!data.enabled)
                return
            // While the drag lasts the times follow the pointer; the player seeks once, on release.
            mousePress(bar, 150, 7)
            mouseMove(bar, 225, 7, -1, Qt.LeftButton)
            compare(findChild(scrubber, "elapsed").text, Format.formatDuration(0.75 * Math.max(data.current.duration, 1)))
            compare(player.seeks, [])
            mouseRelease(bar, 225, 7)
            compare(player.seeks, [0.75 * Math.max(data.current.duration, 1)])
            compare(scrubber.scrubbing, undefined)
        }

        // A new track moves the bar from where it was to the new track's progress in a short ease,
        // whichever the player moves first, its track or its position, and however far apart.
        function test_new_track_eases_the_bar_data() {
            return [
                { tag: "track and position at once", positionLater: 0 },
                { tag: "position a moment after the track", positionLater: 60 }
            ]
        }
        function test_new_track_eases_the_bar(data) {
            const player = createTemporaryObject(playerComponent, root, { current: { id: "spotify:1", duration: 200 }, position: 100 })
            const scrubber = createTemporaryObject(scrubberComponent, root, { player: player, width: 300 })
            const bar = findChild(scrubber, "positionBar")
            compare(bar.fraction, 0.5)
            wait(20)
            player.current = { id: "spotify:2", duration: 100 }
            if (data.positionLater > 0)
                wait(data.positionLater)
            player.position = 0
            verify(bar.fraction > 0.05, "the bar eases rather than jumps: " + bar.fraction)
            tryCompare(bar, "fraction", 0, 1000)
            // Then it follows the player again at once.
            player.position = 25
            compare(bar.fraction, 0.25)
        }

        // The times keep their width as the seconds go by: the typeface's figures are all of one
        // width (Qt 6.4 cannot ask a font for its tabular figures, so it has to be one that draws
        // them by default).
        function test_digits_take_one_width() {
            const player = createTemporaryObject(playerComponent, root, { current: { id: "spotify:1", duration: 200 }, position: 0 })
            const scrubber = createTemporaryObject(scrubberComponent, root, { player: player, width: 300 })
            const elapsed = findChild(scrubber, "elapsed")
            const widths = {}
            for (const seconds of [0, 11, 58, 111, 188]) {
                player.position = seconds
                widths[elapsed.text] = elapsed.width
            }
            compare(Object.keys(widths).length, 5)
            for (const text in widths)
                compare(widths[text], widths["0:00"], text)
        }
    }
}
