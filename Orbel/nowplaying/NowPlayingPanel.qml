import QtQuick
import QtQuick.Controls
import Orbel

// The right-hand column: the service of the playing track, its record turning on the turntable
// in the chosen vinyl style, title and artists with the heart, the position, the transport, the
// volume, and the queue, lyrics and listening-room buttons. With the lyrics open the record
// shrinks only as much as the lyrics need (at most 55 % of its height) and the rows slide up one
// after another; the lyrics fill the room freed under them.
Item {
    id: panel
    objectName: "nowPlayingPanel"

    property var player: App.player
    property var router: App.router
    property var session: App.session
    property var store: App.playlistStore

    property bool queueOpen: false
    property bool lyricsOpen: false
    // The track whose lyrics show: the current one when they opened. A new track closes them, and
    // they keep this one while they fade out.
    property var lyricsTrack: undefined
    readonly property string vinylId: Settings.vinyl
    readonly property bool reduceMotion: Settings.reduceMotion

    readonly property var current: player ? player.current : undefined
    readonly property bool hasTrack: current !== undefined && current !== null
    readonly property string trackId: hasTrack ? current.id : ""
    readonly property string provider: hasTrack ? Format.providerOf(current.id) : ""
    readonly property real progress: hasTrack
        ? TurntableGeometry.progress(player.position, current.duration) : 0
    readonly property var vinyl: VinylStyle.named(vinylId)

    // Measured in the player area (the part under the header).
    readonly property real areaHeight: area.height
    readonly property real deckHeight: turntable.height
    readonly property rect stack: Qt.rect(block.x, block.y, block.width, block.height)

    // How far the lyrics push the block up, and how much of the record's height they take.
    readonly property real need: 160 - (areaHeight - stack.height - 8 - 36)
    readonly property real lift: lyricsOpen ? Math.min(Math.max(need, 0), 0.55 * deckHeight) : 0
    readonly property real shift: lyricsOpen ? Math.max(stack.y - 8, 0) + lift : 0

    implicitWidth: 320

    // A new track closes the lyrics and is fetched for after its own first seconds.
    onTrackIdChanged: {
        lyricsOpen = false
        prefetch.trackChanged()
    }
    LyricsPrefetch { id: prefetch }
    Connections {
        target: panel.player
        function onPositionChanged() {
            prefetch.positionMoved(panel.current, panel.player.isPlaying, panel.player.position)
        }
    }

    TrackLike {
        id: like
        session: panel.session
        store: panel.store
        track: panel.current
    }

    // --- Header ---
    Item {
        id: header
        width: parent.width
        height: 56
        Text {
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.t("EN ÉCOUTE")
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.66
            color: Theme.zinc500
        }
        SourceBadge {
            objectName: "sourceBadge"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            visible: panel.provider !== ""
            provider: panel.provider
        }
    }

    // --- Player area ---
    Item {
        id: area
        objectName: "playerArea"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Item {
            id: block
            objectName: "block"
            width: parent.width
            height: turntable.height + 28 + controls.height
            // Free room above at least 16, below at least 32, otherwise shared equally.
            readonly property real free: area.height - height
            y: Math.max(16, Math.min(free / 2, free - 32))

            TurntableView {
                id: turntable
                objectName: "turntable"
                width: parent.width
                // The record gives up height first when the window is short.
                height: Math.max(0, Math.min(width * 272 / 320, area.height - 16 - 32 - 28 - controls.height))
                playing: panel.player ? panel.player.isPlaying : false
                spinning: panel.player ? panel.player.audible : false
                progress: panel.progress
                cover: panel.hasTrack ? Format.artworkSource(panel.current.cover) : ""
                provider: panel.provider
                vinyl: panel.vinyl
                transform: [
                    Scale {
                        origin.x: turntable.width / 2
                        origin.y: 0
                        xScale: turntable.shrink
                        yScale: turntable.shrink
                    },
                    Translate { y: -turntable.rise }
                ]
                readonly property real shrink: deckShrink.shown
                readonly property real rise: deckRise.shown
                LayoutMotion {
                    id: deckShrink
                    value: panel.deckHeight > 0 ? 1 - panel.lift / panel.deckHeight : 1
                    order: 0
                }
                LayoutMotion {
                    id: deckRise
                    value: panel.shift - panel.lift
                    order: 0
                }
            }

            Column {
                id: controls
                objectName: "controls"
                x: 24
                y: turntable.height + 28
                width: parent.width - 48
                spacing: 24

                NowPlayingTitles {
                    id: titles
                    width: parent.width
                    track: panel.current
                    like: like
                    transform: Translate { y: -titles.rise }
                    readonly property real rise: titlesMotion.shown
                    LayoutMotion { id: titlesMotion; value: panel.shift; order: 1 }
                }

                Scrubber {
                    id: scrubber
                    width: parent.width
                    player: panel.player
                    transform: Translate { y: -scrubber.rise }
                    readonly property real rise: scrubberMotion.shown
                    LayoutMotion { id: scrubberMotion; value: panel.shift; order: 2 }
                }

                TransportRow {
                    id: transport
                    width: parent.width
                    player: panel.player
                    transform: Translate { y: -transport.rise }
                    readonly property real rise: transportMotion.shown
                    LayoutMotion { id: transportMotion; value: panel.shift; order: 3 }
                }

                Row {
                    id: volumeRow
                    objectName: "volumeRow"
                    width: parent.width
                    spacing: 8
                    transform: Translate { y: -volumeRow.rise }
                    readonly property real rise: volumeRowMotion.shown
                    LayoutMotion { id: volumeRowMotion; value: panel.shift; order: 4 }
                    IconButtonStyle {
                        id: mute
                        objectName: "muteButton"
                        anchors.verticalCenter: parent.verticalCenter
                        size: 32
                        Accessible.role: Accessible.Button
                        Accessible.name: Tr.t(volume <= 0 ? "Remettre le son" : "Couper le son")
                        readonly property real volume: panel.player ? panel.player.volume : 0
                        onClicked: panel.player.toggleMute()
                        contentItem: Item {
                            SymbolIcon {
                                anchors.centerIn: parent
                                width: 18
                                size: 13
                                name: mute.volume <= 0 ? "speaker.slash"
                                    : mute.volume < 0.5 ? "speaker.wave.1" : "speaker.wave.2"
                                color: Theme.zinc[600]
                            }
                        }
                    }
                    ScrubBar {
                        objectName: "volumeBar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - mute.width - parent.spacing
                        fraction: panel.player ? panel.player.volume : 0
                        onScrubbed: fraction => panel.player.volume = fraction
                        Accessible.name: Tr.t("Volume")
                        amount: Math.round(fraction * 100)
                        maximumValue: 100
                        valueText: Tr.t("%@ %", [amount])
                        // A screen reader's step moves it a few per cent.
                        onStepped: direction => panel.player.volume
                            = Math.max(0, Math.min(1, Math.round(fraction * 100 + 5 * direction) / 100))
                    }
                }

                Item {
                    id: tabs
                    width: parent.width
                    height: 32
                    transform: Translate { y: -tabs.rise }
                    readonly property real rise: tabsMotion.shown
                    LayoutMotion { id: tabsMotion; value: panel.shift; order: 5 }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        PanelIconButton {
                            id: queueButton
                            objectName: "queueButton"
                            symbol: "list.bullet"
                            tip: Tr.t("File d'attente")
                            tipShown: !panel.queueOpen
                            solid: panel.queueOpen
                            tint: panel.queueOpen ? Theme.zinc900 : Theme.zinc[600]
                            onClicked: panel.queueOpen = !panel.queueOpen

                            // The queue takes the keyboard while it shows: Escape closes it and
                            // gives the keyboard back to what held it. Escape is its own key
                            // handler's, not the popup's close policy: a popup that closes on
                            // Escape by its policy holds back every window shortcut while it
                            // shows (Space, Ctrl+K, Ctrl+,). When the keyboard goes elsewhere in
                            // the window meanwhile (Ctrl+K), the queue closes and leaves it there.
                            Popup {
                                id: queuePopover
                                objectName: "queuePopover"
                                parent: queueButton
                                visible: panel.queueOpen
                                x: queueButton.width / 2 - width / 2
                                y: -height - 10
                                margins: 8
                                padding: 0
                                modal: false
                                dim: false
                                focus: true
                                closePolicy: Popup.CloseOnPressOutsideParent
                                // What held the keyboard when the queue opened, and whether the
                                // queue still owes it back (it took it and nothing else did since).
                                property Item keyboardBefore: null
                                property bool owesKeyboard: false
                                readonly property Item keyboardNow: queueButton.Window.activeFocusItem
                                onAboutToShow: {
                                    keyboardBefore = keyboardNow
                                    owesKeyboard = false
                                }
                                onClosed: {
                                    panel.queueOpen = false
                                    const before = keyboardBefore
                                    keyboardBefore = null
                                    if (owesKeyboard && before && before.visible && before.enabled)
                                        before.forceActiveFocus()
                                    owesKeyboard = false
                                }
                                onKeyboardNowChanged: {
                                    if (!keyboardNow)
                                        return
                                    if (queueContent.activeFocus) {
                                        owesKeyboard = true
                                    } else if (opened && panel.queueOpen && keyboardNow !== queueButton.Window.contentItem
                                               && queueButton.Window.active) {
                                        owesKeyboard = false
                                        panel.queueOpen = false
                                    }
                                }
                                background: Rectangle {
                                    radius: 12
                                    color: Theme.surface
                                    border.color: Theme.zinc200
                                    border.width: 1
                                }
                                contentItem: FocusScope {
                                    id: queueContent
                                    objectName: "queueContent"
                                    focus: true
                                    implicitWidth: queueLoader.implicitWidth
                                    implicitHeight: queueLoader.implicitHeight
                                    Keys.onEscapePressed: panel.queueOpen = false
                                    Loader {
                                        id: queueLoader
                                        active: panel.queueOpen
                                        sourceComponent: QueueList { player: panel.player }
                                    }
                                }
                            }
                        }
                        PanelIconButton {
                            objectName: "lyricsButton"
                            symbol: "quote.bubble"
                            tip: Tr.t("Paroles")
                            enabled: panel.hasTrack
                            solid: panel.lyricsOpen
                            tint: !panel.hasTrack ? Theme.zinc400
                                : panel.lyricsOpen ? Theme.zinc900 : Theme.zinc[600]
                            // Its look eases as the lyrics open or close (the rows have their own motion).
                            Behavior on tint { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
                            onClicked: panel.lyricsOpen = !panel.lyricsOpen
                        }
                        PanelIconButton {
                            objectName: "roomButton"
                            symbol: "arrow.up.left.and.arrow.down.right"
                            symbolSize: 12
                            tip: Tr.t("Ouvrir la salle d'écoute")
                            tint: Theme.zinc[600]
                            onClicked: {
                                panel.router.lyricsOpen = false
                                panel.router.roomOpen = true
                            }
                        }
                    }
                }
            }
        }

        // --- Lyrics over the area ---
        // Built when the lyrics open and kept, as they were, while they fade out: closing neither
        // builds them again nor loads anything, even when a new track is what closed them.
        Loader {
            id: lyricsLayer
            objectName: "lyricsLayer"
            anchors.fill: parent
            // Set when the lyrics open (once the track they show is chosen), cleared once they
            // have faded out.
            active: shown
            property bool shown: false
            // 0 to 1 as the lyrics come in: they rise from 24 points lower while fading in, on a
            // spring after the rows have started to move, or on a short ease with reduced motion.
            property real enter: 0
            SequentialAnimation {
                id: entering
                PauseAnimation { duration: 220 }
                ResponseSpring {
                    target: lyricsLayer
                    property: "enter"
                    to: 1
                    response: 0.5
                    dampingFraction: 0.88
                }
            }
            NumberAnimation {
                id: enteringReduced
                target: lyricsLayer
                property: "enter"
                to: 1
                duration: 180
                easing.type: Easing.OutQuad
            }
            opacity: panel.lyricsOpen ? enter : fade
            property real fade: 1
            NumberAnimation {
                id: leaving
                target: lyricsLayer
                property: "fade"
                from: 1
                to: 0
                duration: 140
                easing.type: Easing.OutQuad
                onFinished: if (!panel.lyricsOpen) lyricsLayer.shown = false
            }
            Connections {
                target: panel
                function onLyricsOpenChanged() {
                    if (panel.lyricsOpen) {
                        leaving.stop()
                        lyricsLayer.fade = 1
                        panel.lyricsTrack = panel.current
                        lyricsLayer.enter = 0
                        lyricsLayer.shown = true
                        if (panel.reduceMotion)
                            enteringReduced.restart()
                        else
                            entering.restart()
                    } else {
                        entering.stop()
                        enteringReduced.stop()
                        leaving.restart()
                    }
                }
            }
            sourceComponent: Item {
                transform: Translate { y: 24 * (1 - lyricsLayer.enter) * (panel.lyricsOpen ? 1 : 0) }
                LyricsPanel {
                    objectName: "lyricsPanel"
                    x: 24
                    y: panel.stack.height + 8 - panel.lift + 20
                    width: parent.width - 48
                    height: Math.max(0, parent.height - y - 16)
                    track: panel.lyricsTrack
                    bottomClearance: 44
                    plainMaxHeight: 200
                }
                PlainPointerStyle {
                    objectName: "fullScreenLyricsButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    Accessible.role: Accessible.Button
                    Accessible.name: Tr.t("Paroles en plein écran")
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("Paroles en plein écran")
                    ToolTip.delay: 600
                    hoverEnabled: true
                    onClicked: {
                        panel.router.roomOpen = false
                        panel.router.lyricsOpen = true
                    }
                    contentItem: Rectangle {
                        implicitWidth: 32
                        implicitHeight: 32
                        radius: 16
                        color: Theme.zinc[100]
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "arrow.up.left.and.arrow.down.right"
                            size: 11
                            color: Theme.zinc[700]
                        }
                    }
                }
            }
        }
    }

    // A failed like: its text, with OK to dismiss.
    MenuAlert {
        objectName: "likeFailureAlert"
        title: like.failure
        cancelTitle: "OK"
        visible: like.hasFailure
        onClosed: like.dismissFailure()
    }

    // The lyrics layout's motion of one value: a spring, with `order` staggering the parts top to
    // bottom when opening and bottom to top when closing, or a short ease without delay with
    // reduced motion. Each follows `value` its own way and `shown` is the one that applies.
    component LayoutMotion: QtObject {
        id: motion
        property real value
        property int order: 0
        property real sprung: value
        property real eased: value
        readonly property real shown: panel.reduceMotion ? eased : sprung
        Behavior on sprung {
            enabled: !panel.reduceMotion
            SequentialAnimation {
                PauseAnimation { duration: panel.lyricsOpen ? motion.order * 50 : (5 - motion.order) * 50 }
                ResponseSpring { response: 0.52; dampingFraction: 0.86 }
            }
        }
        Behavior on eased {
            enabled: panel.reduceMotion
            NumberAnimation { duration: 180; easing.type: Easing.OutQuad }
        }
    }
}
