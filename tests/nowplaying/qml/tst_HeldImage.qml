import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 400
    height: 400

    Component { id: heldComponent; HeldImage {} }

    TestCase {
        name: "HeldImage"
        when: windowShown

        function make(side, picture) {
            const held = createTemporaryObject(heldComponent, root, {
                width: side, height: side, picture: picture,
                source: NowPlayingImages.sheen(side), sourceSize: Qt.size(side, side)
            })
            tryVerify(() => held.ready, 5000)
            return held
        }
        function shownSize(held) {
            return held.front.implicitWidth
        }

        // A window being resized: the picture stays until the one at the new size is ready.
        function test_keeps_its_picture_while_another_size_is_made() {
            const held = make(100, "sheen")
            compare(shownSize(held), 100)
            held.width = held.height = 180
            held.sourceSize = Qt.size(180, 180)
            held.source = NowPlayingImages.sheen(180)
            for (let i = 0; i < 5 && shownSize(held) !== 180; ++i) {
                verify(held.ready)
                verify(shownSize(held) === 100 || shownSize(held) === 180)
                wait(0)
            }
            tryVerify(() => shownSize(held) === 180, 5000)
            verify(held.ready)
        }

        // Another picture: the old one goes at once, it no longer shows the right thing.
        function test_another_picture_drops_the_old_one() {
            const held = make(100, "sheen")
            held.picture = "grooves"
            held.source = NowPlayingImages.grooves(100)
            wait(0)
            verify(!held.ready || held.front.source.toString().indexOf("grooves") >= 0)
            tryVerify(() => held.ready && held.front.source.toString().indexOf("grooves") >= 0, 5000)
        }
    }
}
