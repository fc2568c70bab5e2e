import QtQuick
import Orbel

// The alert of a failed track-menu edit (a like, an add to a playlist, a new playlist), titled
// with the failure's text, with one "OK" that dismisses it. The main window holds the one
// instance: the menu that sent the edit may be gone with its row by the time the backend answers.
Item {
    id: host
    property var actions: App.playlistActions
    // What shows, when it does (tests look inside).
    readonly property var alert: loader.item

    Loader {
        id: loader
        active: !!host.actions && host.actions.failure !== ""
        sourceComponent: MenuAlert {
            objectName: "failureAlert"
            title: host.actions.failure
            cancelTitle: Tr.t("OK")
            Component.onCompleted: open()
            onClosed: host.actions.clearFailure()
        }
    }
}
