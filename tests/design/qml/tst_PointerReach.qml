import QtQuick
import QtQuick.Controls
import QtTest
import Orbel

// Whether a click on a control's place would reach it, which a screen reader's press asks first.
Item {
    id: root
    width: 400
    height: 300

    PlainPointerStyle { id: open; x: 10; y: 10; width: 60; height: 30 }
    PlainPointerStyle { id: elsewhere; x: 300; y: 10; width: 60; height: 30 }
    Flickable {
        x: 100
        width: 100
        height: 100
        clip: true
        contentHeight: 400
        PlainPointerStyle { id: scrolledOut; y: 300; width: 100; height: 30 }
    }
    // Covers the controls above while it shows; what is declared after it lies over it.
    MouseArea {
        id: shield
        width: 210
        height: 110
        visible: false
        Component.onCompleted: PointerReach.addBlocker(this)
    }
    PlainPointerStyle { id: overShield; x: 20; y: 60; width: 40; height: 20 }

    Popup {
        id: modalPopup
        // Partly over the blocker: pop-ups lie above the whole window.
        x: 150
        y: 50
        width: 80
        height: 80
        modal: true
        closePolicy: Popup.NoAutoClose
        contentItem: PlainPointerStyle { id: inModal }
    }
    Popup {
        id: plainPopup
        x: 310
        y: 150
        width: 80
        height: 80
        closePolicy: Popup.NoAutoClose
        contentItem: PlainPointerStyle { id: inPlain }
    }

    TestCase {
        name: "PointerReach"
        when: windowShown

        readonly property var controls: ({ open: open, elsewhere: elsewhere, scrolledOut: scrolledOut,
                                           overShield: overShield, inModal: inModal, inPlain: inPlain })

        function cleanup() {
            shield.visible = false
            open.enabled = true
            open.visible = true
            plainPopup.close()
            modalPopup.close()
            tryCompare(modalPopup, "visible", false)
            tryCompare(plainPopup, "visible", false)
        }

        function test_reach_data() {
            return [
                { tag: "nothing in the way", control: "open", reached: true },
                { tag: "disabled", control: "open", disabled: true, reached: false },
                { tag: "hidden", control: "open", hidden: true, reached: false },
                { tag: "under a blocker", control: "open", shield: true, reached: false },
                { tag: "over a blocker", control: "overShield", shield: true, reached: true },
                { tag: "beside a blocker", control: "elsewhere", shield: true, reached: true },
                { tag: "scrolled out of view", control: "scrolledOut", reached: true },
                { tag: "scrolled out of view under a blocker", control: "scrolledOut", shield: true, reached: false },
                { tag: "outside a modal pop-up", control: "elsewhere", popups: ["modal"], reached: false },
                { tag: "in a modal pop-up", control: "inModal", popups: ["modal"], reached: true },
                { tag: "outside a plain pop-up", control: "elsewhere", popups: ["plain"], reached: true },
                { tag: "in a plain pop-up over a modal one", control: "inPlain", popups: ["modal", "plain"], reached: true },
                { tag: "outside both", control: "elsewhere", popups: ["modal", "plain"], reached: false },
                { tag: "in a pop-up, over a blocker", control: "inModal", popups: ["modal"], shield: true, reached: true }
            ]
        }
        function test_reach(data) {
            shield.visible = !!data.shield
            open.enabled = !data.disabled
            open.visible = !data.hidden
            for (const name of data.popups || []) {
                const popup = name === "modal" ? modalPopup : plainPopup
                popup.open()
                tryCompare(popup, "opened", true)
            }
            compare(PointerReach.reaches(controls[data.control]), data.reached)
        }
    }
}
