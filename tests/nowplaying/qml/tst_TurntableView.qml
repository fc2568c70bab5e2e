import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 700
    height: 700

    Component { id: turntableComponent; TurntableView {} }
    Component { id: discComponent; VinylDisc {} }
    Component { id: spinComponent; Spin {} }

    TestCase {
        name: "TurntableView"
        when: windowShown

        function init() {
            UserDefaults.setValue("reduceMotion", undefined)
        }
        function cleanupTestCase() {
            UserDefaults.setValue("reduceMotion", undefined)
            Spin.shared.retarget(false)
        }

        function make(props) {
            return createTemporaryObject(turntableComponent, root, Object.assign({ width: 320 }, props))
        }
        function disc(turntable) { return findChild(turntable, "deck").children[0] }
        function arm(turntable) { return findChild(turntable, "tonearm").item }
        function frames(item) { return findChild(item, "frames") }
        // What turns: the whole face, or the middle alone of a plain record.
        function turning(d) { return d.vinyl.plain ? findChild(d, "middle") : findChild(d, "face") }

        function test_record_and_arm_in_design_space() {
            const t = make({ vinyl: VinylStyle.named("classic") })
            compare(t.height, 272)
            const d = disc(t)
            compare(d.x, 44)
            compare(d.y, 20)
            compare(d.width, 232)
            const a = arm(t)
            fuzzyCompare(a.width, 220.78, 0.01)
            fuzzyCompare(a.height, 147.19, 0.01)
            // The pivot lands on the design point (290, 28).
            fuzzyCompare(a.x + a.pivotX, 290, 1e-6)
            fuzzyCompare(a.y + a.pivotY, 28, 1e-6)
        }

        function test_fits_the_space_keeping_its_shape_data() {
            return [
                { tag: "record, wide space", vinyl: "nebula", w: 640, h: 272, deckW: 320, deckH: 272 },
                { tag: "record, tall space", vinyl: "nebula", w: 160, h: 600, deckW: 160, deckH: 136 },
                { tag: "cassette", vinyl: "tape", w: 320, h: 600, deckW: 320, deckH: 320 * 1070 * 0.86 / 1470 }
            ]
        }
        function test_fits_the_space_keeping_its_shape(data) {
            const t = make({ vinyl: VinylStyle.named(data.vinyl), width: data.w, height: data.h })
            const deck = findChild(t, "deck")
            fuzzyCompare(deck.width, data.deckW, 1e-6)
            fuzzyCompare(deck.height, data.deckH, 1e-6)
            fuzzyCompare(deck.x, (data.w - data.deckW) / 2, 1e-6)
        }

        function test_cassette_has_no_arm_and_fills_its_width() {
            const t = make({ vinyl: VinylStyle.named("gear"), playing: true })
            verify(!findChild(t, "tonearm").active)
            const d = disc(t)
            // The square is wider than the cassette image: the image spans 0.86 of the view.
            fuzzyCompare(d.width, 2 * 760 * 0.86 * 320 / 1470, 1e-6)
            compare(findChild(d, "sheen").visible, false)
            verify(findChild(d, "faceSquare").clip)
            compare(findChild(d, "face").rotation, 0)
        }

        function test_what_turns_and_where_the_arm_lies_data() {
            return [
                { tag: "playing", playing: true, spinning: undefined, turns: true, angle: -70.19 },
                { tag: "paused", playing: false, spinning: undefined, turns: false, angle: -90 },
                { tag: "playing but silent", playing: true, spinning: false, turns: false, angle: -70.19 },
                { tag: "sound while paused", playing: false, spinning: true, turns: true, angle: -90 }
            ]
        }
        function test_what_turns_and_where_the_arm_lies(data) {
            const t = make({ vinyl: VinylStyle.named("zebra"), playing: data.playing, spinning: data.spinning, progress: 0.25 })
            compare(disc(t).playing, data.turns)
            fuzzyCompare(arm(t).angle, data.angle, 0.01)
            compare(Spin.shared.target, data.turns ? 1 : 0)
        }

        function test_reduce_motion_stills_the_record_and_jumps_the_arm() {
            const t = make({ vinyl: VinylStyle.named("classic"), playing: true, progress: 0 })
            compare(Spin.shared.target, 1)
            UserDefaults.setValue("reduceMotion", true)
            compare(Spin.shared.target, 0)
            t.progress = 1
            // No spring: the arm is already there.
            fuzzyCompare(arm(t).shownAngle, -55.10, 0.01)
        }

        function test_arm_swings_on_a_spring() {
            const t = make({ vinyl: VinylStyle.named("classic"), playing: false })
            const a = arm(t)
            compare(a.shownAngle, -90)
            t.playing = true
            // Under way, not there yet; there within the spring's time.
            tryVerify(() => a.shownAngle > -89)
            verify(a.shownAngle < -75.27)
        }

        function test_arm_swings_but_creeps_at_once_data() {
            return [
                // The position's step four times a second in a 30 s track: the tip moves half a point.
                { tag: "creeping with the position", to: 0.5083, swings: false },
                { tag: "a seek", to: 0.9, swings: true }
            ]
        }
        function test_arm_swings_but_creeps_at_once(data) {
            const t = make({ vinyl: VinylStyle.named("classic"), playing: true, progress: 0.5 })
            const a = arm(t)
            compare(a.shownAngle, a.angle)
            t.progress = data.to
            compare(a.shownAngle === a.angle, !data.swings)
            if (data.swings)
                tryVerify(() => Math.abs(a.shownAngle - a.angle) < 0.05, 4000)
        }

        function test_frames_run_only_while_moving_and_shown() {
            const spin = createTemporaryObject(spinComponent, root)
            const d = createTemporaryObject(discComponent, root, { width: 100, height: 100, spin: spin, vinyl: VinylStyle.named("classic") })
            verify(!frames(d).running)
            d.playing = true
            verify(spin.moving)
            verify(frames(d).running)
            const before = turning(d).rotation
            tryVerify(() => turning(d).rotation !== before)
            d.visible = false
            verify(!frames(d).running)
            d.visible = true
            verify(frames(d).running)
            d.playing = false
            // Slowing down still draws; once settled the frames stop.
            verify(frames(d).running)
            spin.settle()   // what the settle timer does 1.5 s after the stop
            verify(!spin.moving)
            verify(!frames(d).running)
            compare(turning(d).rotation, spin.angle)
        }

        function test_a_plain_record_turns_its_middle_alone_data() {
            return [
                { tag: "plain", vinyl: "classic", middle: true },
                { tag: "patterned", vinyl: "zebra", middle: false }
            ]
        }
        function test_a_plain_record_turns_its_middle_alone(data) {
            const spin = createTemporaryObject(spinComponent, root)
            const d = createTemporaryObject(discComponent, root, { width: 232, height: 232, spin: spin, vinyl: VinylStyle.named(data.vinyl), playing: true })
            tryVerify(() => turning(d).rotation > 5)
            const square = findChild(d, "middleSquare")
            compare(square.active, data.middle)
            if (data.middle) {
                compare(findChild(d, "face").rotation, 0)
                // The label and half the run-out ring, as wide as the record is in parity, centred.
                compare(square.width, 92)
                compare(square.x, 70)
                verify(square.clip)
            }
        }

        function test_previews_with_their_own_spin_stand_still() {
            const spin = createTemporaryObject(spinComponent, root)
            Spin.shared.retarget(true)
            const d = createTemporaryObject(discComponent, root, { width: 100, height: 100, spin: spin, vinyl: VinylStyle.named("artwork"), cover: VinylStyle.artworkPreview })
            verify(!spin.moving)
            verify(!frames(d).running)
            Spin.shared.retarget(false)
        }

        function test_two_turntables_show_one_angle() {
            const a = make({ vinyl: VinylStyle.named("classic"), playing: true })
            const b = make({ vinyl: VinylStyle.named("crimson"), playing: true, y: 300 })
            wait(200)
            const fa = turning(disc(a)), fb = turning(disc(b))
            // Both read the shared platter each frame: at most a frame apart.
            verify(Math.abs(fa.rotation - fb.rotation) < 3 || Math.abs(fa.rotation - fb.rotation) > 357)
        }
    }
}
