import QtQuick
import QtQuick.Controls
import QtTest
import Orbel

// What a screen reader's press on a control of the title strip asks first: whether a modal pop-up
// stands over the control, as a click there would find.
Item {
    id: root
    width: 400
    height: 300

    Rectangle {
        id: outside
        width: 20
        height: 20
    }

    Popup {
        id: popup
        parent: Overlay.overlay
        width: 100
        height: 100
        contentItem: Item {
            Rectangle {
                id: inside
                width: 20
                height: 20
            }
        }
    }

    TestCase {
        name: "PopupBlock"
        when: windowShown

        function cleanup() {
            popup.close()
            tryCompare(popup, "visible", false)
        }

        function test_blocks_data() {
            return [
                { tag: "nothing open", open: false, modal: true, item: outside, blocked: false },
                { tag: "outside an open modal pop-up", open: true, modal: true, item: outside, blocked: true },
                { tag: "inside the open modal pop-up", open: true, modal: true, item: inside, blocked: false },
                { tag: "outside an open pop-up that is not modal", open: true, modal: false, item: outside, blocked: false }
            ]
        }

        function test_blocks(data) {
            popup.modal = data.modal
            if (data.open) {
                popup.open()
                tryCompare(popup, "opened", true)
            }
            compare(PopupBlock.blocks(data.item), data.blocked)
        }
    }
}
