import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 600
    height: 400

    Component { id: toasterComponent; Toaster {} }
    Component { id: hostComponent; ToastHost { anchors.fill: parent } }

    function findChild(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "ToastHost"
        when: windowShown

        function test_undo_button_of_a_toast_card() {
            const toaster = createTemporaryObject(toasterComponent, root)
            const host = createTemporaryObject(hostComponent, root, { toaster: toaster })
            verify(!host.enabled)   // no toast: clicks go to the page beneath
            const log = []
            const toast = toaster.make("Titre retiré", Toast.TrackRemoved)
            toaster.setUndoFunction(toast.id, () => log.push("undo"))
            toaster.setCommitFunction(toast.id, () => log.push("commit"))
            toaster.push(toast)
            verify(host.enabled)
            let button = null
            tryVerify(() => (button = findChild(host, "toastUndo")) !== null && button.width > 0)
            // The card's entrance: over once it is fully opaque (its move ends with its fade).
            tryVerify(() => { let shown = 1; for (let item = button; item; item = item.parent) shown *= item.opacity; return shown === 1 })
            mouseClick(button)
            tryCompare(toaster, "count", 0)
            compare(log, ["undo"])
        }

        function test_failure_toast_has_no_undo_button() {
            const toaster = createTemporaryObject(toasterComponent, root)
            const host = createTemporaryObject(hostComponent, root, { toaster: toaster })
            toaster.push(toaster.make("La playlist n'a pas pu être renommée.", Toast.Failure))
            wait(50)
            const button = findChild(host, "toastUndo")
            verify(button === null || !button.visible || !button.parent.visible)
        }
    }
}
