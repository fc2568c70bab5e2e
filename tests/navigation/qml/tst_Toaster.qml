import QtQuick
import QtTest
import Orbel

TestCase {
    name: "Toaster"

    Component { id: toasterComponent; Toaster {} }

    // A toast with its undo and commit registered first, as posters do; `log` records what ran.
    function post(toaster, message, duration, undoable, log) {
        const toast = toaster.custom(message, "trash.fill", duration, undoable)
        toaster.setUndoFunction(toast.id, () => log.push("undo " + message))
        toaster.setCommitFunction(toast.id, () => log.push("commit " + message))
        toaster.push(toast)
        return toast
    }
    // The toasts' messages as the host's list reads them: the rows of `cards`, each its `toast`.
    Component {
        id: rowsComponent
        Instantiator {
            delegate: QtObject { required property var toast }
        }
    }
    function messages(toaster) {
        const rows = createTemporaryObject(rowsComponent, this, { model: toaster.cards })
        const found = []
        for (let row = 0; row < rows.count; ++row)
            found.push(rows.objectAt(row).toast.message)
        return found
    }

    function test_kinds_data() {
        return [
            { tag: "failure", kind: Toast.Failure, symbol: "exclamationmark.triangle.fill", duration: 4, undoable: false },
            { tag: "track added", kind: Toast.TrackAdded, symbol: "plus.circle.fill", duration: 3, undoable: false },
            { tag: "synced", kind: Toast.Synced, symbol: "checkmark.circle.fill", duration: 3, undoable: false },
            { tag: "renamed", kind: Toast.Renamed, symbol: "pencil.circle.fill", duration: 3, undoable: false },
            { tag: "track removed", kind: Toast.TrackRemoved, symbol: "minus.circle.fill", duration: 5, undoable: true },
            { tag: "playlist deleted", kind: Toast.PlaylistDeleted, symbol: "trash.fill", duration: 5, undoable: true }
        ]
    }
    function test_kinds(data) {
        const toaster = createTemporaryObject(toasterComponent, this)
        const toast = toaster.make("x", data.kind)
        compare(toast.symbol, data.symbol)
        compare(toast.duration, data.duration)
        compare(toast.undoable, data.undoable)
        verify(Math.abs(toast.startedAt.getTime() - Date.now()) < 2000)
        compare(toaster.count, 0)
    }

    function test_expiry_removes_the_toast_then_commits() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        post(toaster, "a", 1.5, true, log)
        compare(messages(toaster), ["a"])
        wait(150)
        compare(toaster.count, 1)
        tryCompare(toaster, "count", 0, 5000)
        tryVerify(() => log.length === 1, 5000)
        compare(log, ["commit a"])
    }

    function test_undo_runs_the_undo_and_drops_the_commit() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        const toast = post(toaster, "b", 0.3, true, log)
        toaster.undo(toast.id)
        compare(toaster.count, 0)
        compare(log, ["undo b"])
        wait(600)
        compare(log, ["undo b"])
    }

    function test_undo_without_an_undo_entry_only_dismisses() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        const toast = toaster.custom("c", "exclamationmark.triangle.fill", 0.3, false)
        toaster.setCommitFunction(toast.id, () => log.push("commit c"))
        toaster.push(toast)
        toaster.undo(toast.id)
        compare(toaster.count, 0)
        wait(600)
        compare(log, [])
    }

    function test_ended_toast_ignores_undo_and_expire() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        const toast = post(toaster, "d", 0.1, true, log)
        tryVerify(() => log.length === 1, 5000)
        toaster.undo(toast.id)
        toaster.expire(toast.id)
        wait(50)
        compare(log, ["commit d"])
    }

    function test_not_undoable_toast_still_commits_at_expiry() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        post(toaster, "e", 0.1, false, log)
        tryVerify(() => log.length === 1, 5000)
        compare(log, ["commit e"])
    }

    function test_zero_duration_ends_at_once_and_commits() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        post(toaster, "f", 0, true, log)
        compare(toaster.count, 1)
        tryCompare(toaster, "count", 0, 5000)
        tryVerify(() => log.length === 1, 5000)
    }

    function test_toasts_end_on_their_own_schedules_keeping_order() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const log = []
        // Each end comes well over a second after the one before: a loaded machine that holds the
        // test back for a moment still sees each step.
        post(toaster, "long", 3.3, true, log)
        post(toaster, "short", 0.3, true, log)
        post(toaster, "middle", 1.8, true, log)
        compare(messages(toaster), ["long", "short", "middle"])
        tryCompare(toaster, "count", 2, 5000)
        compare(messages(toaster), ["long", "middle"])
        tryCompare(toaster, "count", 1, 5000)
        compare(messages(toaster), ["long"])
        tryCompare(toaster, "count", 0, 5000)
        tryVerify(() => log.length === 3, 5000)
        compare(log, ["commit short", "commit middle", "commit long"])
    }

    function test_commit_runs_after_the_toast_has_left() {
        const toaster = createTemporaryObject(toasterComponent, this)
        const seen = []
        const toast = toaster.custom("g", "trash.fill", 0.1, true)
        toaster.setCommitFunction(toast.id, () => seen.push(toaster.count))
        toaster.push(toast)
        tryVerify(() => seen.length === 1, 5000)
        compare(seen, [0])
    }
}
