import QtQuick
import Orbel

// The signed-in window: the sidebar (256 points), the page of the current route and the
// now-playing panel (320 points), with the listening room or the full-screen lyrics over them
// when open (the room wins), the toasts above everything, the alert of a failed track-menu edit
// and the "Lecture impossible" alert.
// Opening an overlay puts the window in full screen unless it already is; closing the last one
// leaves the full screen it entered. It hands the library's playlists to the playlist store
// once when shown and again whenever they change. While a modal sheet is open the columns take
// no clicks; the toasts and the alert still do.
Item {
    id: main
    objectName: "mainView"
    property var session: App.session
    property var player: App.player
    property var router: App.router
    property var playlistStore: App.playlistStore
    property var toaster: App.toaster
    property var updater: App.updater
    property var playlistActions: App.playlistActions

    readonly property bool roomOpen: !!router && router.roomOpen
    readonly property bool lyricsOpen: !!router && router.lyricsOpen
    readonly property bool modalOpen: !!router && router.modalOpen
    // Hidden columns draw and move nothing: they go once an overlay covers them.
    readonly property bool covered: roomSlot.opacity === 1 || lyricsSlot.opacity === 1

    implicitWidth: 1100
    implicitHeight: 680

    // The playlist cards last handed to the store (compared by value), from the first show on.
    property bool shown: false
    property var notedCards: undefined
    readonly property var playlistCards: session ? session.playlists : []
    onPlaylistCardsChanged: noteCards()
    onPlaylistStoreChanged: { notedCards = undefined; noteCards() }
    Component.onCompleted: { shown = true; noteCards() }
    function noteCards() {
        if (!shown || !playlistStore || (notedCards !== undefined && SidebarLists.same(notedCards, playlistCards)))
            return
        notedCards = playlistCards
        playlistStore.noteCards(playlistCards)
    }

    Connections {
        target: main.router
        function onRoomOpenChanged() {
            FullScreenController.overlayChanged(main.router.roomOpen, main.router.roomOpen || main.router.lyricsOpen)
        }
        function onLyricsOpenChanged() {
            FullScreenController.overlayChanged(main.router.lyricsOpen, main.router.roomOpen || main.router.lyricsOpen)
        }
    }

    Item {
        id: columns
        objectName: "mainColumns"
        anchors.fill: parent
        visible: !main.covered

        Rectangle {
            id: sidebarColumn
            objectName: "sidebarColumn"
            width: 256
            height: parent.height
            color: Theme.canvas
            Sidebar {
                anchors.fill: parent
                session: main.session
                router: main.router
                updater: main.updater
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Theme.zinc200
            }
        }

        Rectangle {
            id: pageColumn
            objectName: "pageColumnFrame"
            x: sidebarColumn.width
            width: Math.max(0, parent.width - sidebarColumn.width - panelColumn.width)
            height: parent.height
            color: Theme.surface
            clip: true
            PageColumn {
                anchors.fill: parent
                router: main.router
                session: main.session
            }
        }

        Rectangle {
            id: panelColumn
            objectName: "panelColumn"
            anchors.right: parent.right
            width: 320
            height: parent.height
            color: Theme.canvas
            NowPlayingPanel {
                anchors.fill: parent
            }
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.zinc200
            }
        }

        // While a modal sheet is open the columns take no pointer input at all.
        MouseArea {
            objectName: "modalBlocker"
            anchors.fill: parent
            visible: main.modalOpen
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
            // A screen reader's press does not reach the columns either.
            Component.onCompleted: PointerReach.addBlocker(this)
        }
    }

    // The overlays fade in and out: the room over 0.5 s, the lyrics over 0.35 s, easing out.
    OverlaySlot {
        id: lyricsSlot
        objectName: "overlayFullScreenLyrics"
        anchors.fill: parent
        view: FullScreenLyrics {}
        shown: main.lyricsOpen && !main.roomOpen
        duration: 350
        onCloseRequested: if (main.router) main.router.lyricsOpen = false
    }
    OverlaySlot {
        id: roomSlot
        objectName: "overlayListeningRoom"
        anchors.fill: parent
        view: ListeningRoom {}
        shown: main.roomOpen
        duration: 500
        onCloseRequested: if (main.router) main.router.roomOpen = false
    }

    ToastHost {
        anchors.fill: parent
        toaster: main.toaster
    }

    EditFailureAlert {
        actions: main.playlistActions
    }

    PlaybackFailureAlert {
        anchors.fill: parent
        player: main.player
    }
}
