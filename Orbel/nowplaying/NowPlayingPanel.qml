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
                property real shrink: panel.deckHeight > 0 ? 1 - panel.lift / panel.deckHeight : 1
                property real rise: panel.shift - panel.lift
                Behavior on shrink { LayoutMotion { order: 0 } }
                Behavior on rise { LayoutMotion { order: 0 } }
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
                    property real rise: panel.shift
                    Behavior on rise { LayoutMotion { order: 1 } }
                }

                Scrubber {
                    id: scrubber
                    width: parent.width
                    player: panel.player
                    transform: Translate { y: -scrubber.rise }
                    property real rise: panel.shift
                    Behavior on rise { LayoutMotion { order: 2 } }
                }

                TransportRow {
                    id: transport
                    width: parent.width
                    player: panel.player
                    transform: Translate { y: -transport.rise }
                    property real rise: panel.shift
                    Behavior on rise { LayoutMotion { order: 3 } }
                }

                Row {
                    id: volumeRow
                    objectName: "volumeRow"
                    width: parent.width
                    spacing: 8
                    transform: Translate { y: -volumeRow.rise }
                    property real rise: panel.shift
                    Behavior on rise { LayoutMotion { order: 4 } }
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
                    }
                }

                Item {
                    id: tabs
                    width: parent.width
                    height: 32
                    transform: Translate { y: -tabs.rise }
                    property real rise: panel.shift
                    Behavior on rise { LayoutMotion { order: 5 } }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        PanelIconButton {
                            id: queueButton
                            objectName: "queueButton"
                            symbol: "list.bullet"
                            tip: Tr.t("File d'attente")
                            solid: panel.queueOpen
                            tint: panel.queueOpen ? Theme.zinc900 : Theme.zinc[600]
                            onClicked: panel.queueOpen = !panel.queueOpen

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
                                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                                onClosed: panel.queueOpen = false
                                background: Rectangle {
                                    radius: 12
                                    color: Theme.surface
                                    border.color: Theme.zinc200
                                    border.width: 1
                                }
                                contentItem: Loader {
                                    active: panel.queueOpen
                                    sourceComponent: QueueList { player: panel.player }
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
        Loader {
            id: lyricsLayer
            objectName: "lyricsLayer"
            anchors.fill: parent
            active: panel.lyricsOpen || leaving.running
            property real enter: panel.lyricsOpen ? 1 : 0
            Behavior on enter {
                enabled: panel.lyricsOpen
                SequentialAnimation {
                    PauseAnimation { duration: panel.reduceMotion ? 0 : 220 }
                    ResponseSpring { response: 0.5; dampingFraction: 0.88 }
                }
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
            }
            Connections {
                target: panel
                function onLyricsOpenChanged() {
                    if (!panel.lyricsOpen)
                        leaving.restart()
                    else
                        lyricsLayer.fade = 1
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

    // The lyrics layout's spring, or a short ease with reduce motion; `order` staggers the parts
    // top to bottom when opening and bottom to top when closing.
    component LayoutMotion: SequentialAnimation {
        property int order: 0
        PauseAnimation {
            duration: panel.reduceMotion ? 0
                : (panel.lyricsOpen ? order * 50 : (5 - order) * 50)
        }
        ResponseSpring {
            response: panel.reduceMotion ? 0.18 : 0.52
            dampingFraction: panel.reduceMotion ? 1 : 0.86
        }
    }
}
