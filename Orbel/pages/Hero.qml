import QtQuick
import QtQuick.Window
import Orbel

// The large rounded panel at the top of the listen page: today's date and a greeting over up to
// three slides made from the library (the latest album, the first playlist, the album before
// the latest), or three fixed slides over our own photographs. A slide stays about seven
// seconds; the indicators show its progress and jump to any slide. The rotation holds while the
// pointer rests on the panel and stops under the app's reduced-motion setting.
Item {
    id: hero
    property var recentAlbums: []
    property var playlists: []
    property var player: App.player
    // False holds the carousel still (its page is still being built).
    property bool running: true
    // The app's own setting alone decides here; tests set it directly.
    property bool reduceMotion: Settings.reduceMotion

    readonly property alias carousel: heroModel
    readonly property var slide: heroModel.current
    // The width the date line and the greeting may take: the panel's, less the cover's column
    // when a slide shows a cover.
    readonly property bool anyCover: heroModel.slides.some(s => s.hasArtwork)
    readonly property real textRoom: Math.max(0, width - 64 - (anyCover ? 176 + 24 : 0))
    readonly property bool slidePlaying: !!player && slide.hasCard && player.source === slide.card.source
                                         && player.isPlaying
    // The colour around the panel: its rounded corners are painted in it.
    property color backdropColor: Theme.surface
    // The present time in milliseconds; tests give a clock of their own.
    property var now: () => Date.now()

    // The slow zoom of the active backdrop (8 s to its full size) is taken every fourth beat of
    // the carousel (0.4 s) rather than at every frame: each step repaints the whole panel, and
    // moves the blurred picture by about a point at the panel's edges, which a blur that wide
    // does not show. While the beat holds (pointer on the panel, reduced motion) a zoom under way
    // still steps at the same rate.
    readonly property int zoomEvery: 4
    property int beatsSinceZoom: 0
    property real zoomClock: now()
    // When the zoom of the active backdrop is over.
    property real zoomEnd: 0
    readonly property bool zooming: zoomClock < zoomEnd
    function stepZoom() { zoomClock = now() }
    function beat() {
        if (++beatsSinceZoom >= zoomEvery) {
            beatsSinceZoom = 0
            stepZoom()
        }
    }
    Timer {
        interval: 100 * hero.zoomEvery
        repeat: true
        running: hero.zooming && heroModel.shown && !heroModel.ticking
        onTriggered: hero.stepZoom()
    }

    implicitWidth: 800
    implicitHeight: 352

    HeroCarousel {
        id: heroModel
        recentAlbums: hero.recentAlbums
        playlists: hero.playlists
        paused: hover.hovered
        reduceMotion: hero.reduceMotion
        // The beat runs only while the panel can be seen.
        shown: hero.running && hero.visible && !!hero.Window.window && hero.Window.window.visible
               && hero.Window.visibility !== Window.Minimized
        onElapsedChanged: hero.beat()
    }

    HoverHandler {
        id: hover
    }

    // No layer over the whole panel: its content moves at every beat, and a layer would render
    // it twice. The panel clips its square edges and its corners are painted over (below).
    Item {
        id: panel
        anchors.fill: parent
        clip: true

        Rectangle {
            anchors.fill: parent
            color: Theme.nearBlack
        }

        // Backdrop: one layer per slide, the active one over the others.
        Repeater {
            model: heroModel.slides
            delegate: Item {
                id: backdrop
                required property var modelData
                required property int index
                readonly property bool isActive: index === heroModel.active
                objectName: "backdrop" + index
                readonly property real zoomTarget: isActive && !hero.reduceMotion ? 1.06 : 1
                // The active backdrop goes linearly from where it was to its target over 8 s, one
                // beat at a time; the others ease back to 1 as they fade out.
                property real zoomFrom: 1
                property real zoomTo: 1
                property real zoomStart: 0
                readonly property real zoomProgress: Math.max(0, Math.min(1, (hero.zoomClock - zoomStart) / 8000))
                // Where the zoom was when the slide stopped being active.
                property real zoomLeft: 1
                anchors.fill: parent
                // The crossfade (0.9 s) repaints the whole panel at each step: on the avatar's
                // beat, not at the display's rate.
                BeatNumber {
                    id: fade
                    to: backdrop.isActive ? 1 : 0
                    duration: 900
                }
                opacity: fade.value
                visible: opacity > 0
                scale: 1
                function retarget() {
                    if (isActive) {
                        zoomFrom = scale
                        zoomTo = zoomTarget
                        zoomStart = hero.now()
                        hero.zoomEnd = zoomStart + 8000
                        scale = Qt.binding(() => zoomFrom + (zoomTo - zoomFrom) * zoomProgress)
                    } else {
                        zoomLeft = scale
                        scale = Qt.binding(() => 1 + (zoomLeft - 1) * fade.value)
                    }
                }
                onZoomTargetChanged: retarget()
                // A backdrop made while its slide is active starts at its full size.
                Component.onCompleted: scale = zoomTarget

                // A cover: a blurred, enlarged and more saturated copy of it, prepared once per
                // cover. Made in steps of 64 points so that resizing the window rarely makes it
                // again; the crop takes up the difference.
                Item {
                    anchors.fill: parent
                    visible: backdrop.modelData.hasArtwork
                    Rectangle {
                        anchors.fill: parent
                        color: Theme.nearBlack
                    }
                    Image {
                        objectName: "blurredCover"
                        readonly property size made: Qt.size(Math.ceil(width / 64) * 64, Math.ceil(height / 64) * 64)
                        anchors.fill: parent
                        scale: 1.25
                        visible: status === Image.Ready
                        source: backdrop.modelData.hasArtwork
                                ? EffectImages.blurred(backdrop.modelData.artwork, made.width, made.height, 48, 1.5) : ""
                        sourceSize: made
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                    }
                }

                // No cover: the slide's photograph.
                Image {
                    anchors.fill: parent
                    visible: !backdrop.modelData.hasArtwork && backdrop.modelData.imageUrl.toString() !== ""
                    source: visible ? backdrop.modelData.imageUrl : ""
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    // Decoded to cover the panel at its full zoom, not at the photograph's own
                    // size; in steps of 256 pixels so that resizing the window rarely decodes it
                    // again.
                    readonly property real step: 256 / (1.06 * Screen.devicePixelRatio)
                    sourceSize: Qt.size(Math.ceil(width / step) * 256, Math.ceil(height / step) * 256)
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: !backdrop.modelData.hasArtwork && backdrop.modelData.imageUrl.toString() === ""
                    name: "photo"
                    size: 48
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
        }

        // The cover of each slide that has one, in the top trailing corner.
        Repeater {
            model: heroModel.slides
            delegate: Item {
                id: cover
                objectName: "heroCover"
                required property var modelData
                required property int index
                readonly property bool isActive: index === heroModel.active
                // It fades in as it rises 6 points into place, on the avatar's beat.
                BeatNumber {
                    id: shown
                    to: cover.isActive ? 1 : 0
                    duration: 600
                }
                x: panel.width - 32 - 176
                y: 32 + (hero.reduceMotion ? 0 : 6 * (1 - shown.value))
                width: 176
                height: 176
                visible: modelData.hasArtwork && opacity > 0
                opacity: shown.value

                RoundedShadow {
                    anchors.fill: parent
                    radius: 16
                    blur: 30
                    offsetY: 22
                    color: Qt.rgba(0, 0, 0, 0.55)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: Theme.nearBlack
                }
                Artwork {
                    anchors.fill: parent
                    radius: 16
                    url: cover.modelData.hasArtwork ? cover.modelData.artwork : ""
                }
            }
        }

        // The shade that keeps the white texts readable.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.2) }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.3) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }

        // The date line and the greeting keep clear of the cover: when any slide has one, they
        // end 24 points before it. A greeting too wide for that room at 48 points takes a smaller
        // size, down to 28 points, and past that wraps onto a second line; the date line wraps too.
        TextMetrics {
            id: greetingAt48
            text: heroModel.greeting
            font.family: Theme.fontFamily
            font.pixelSize: 48
            font.weight: Font.DemiBold
            font.letterSpacing: -1.4
        }
        Text {
            id: dateLine
            objectName: "dateLine"
            x: 32
            y: 32
            width: hero.textRoom
            text: heroModel.dateLine
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.7)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "greeting"
            x: 32
            anchors.top: dateLine.bottom
            topPadding: 2
            width: hero.textRoom
            readonly property real size: greetingAt48.advanceWidth <= width ? 48
                : Math.max(28, Math.floor(48 * (width - 4) / greetingAt48.advanceWidth))
            text: heroModel.greeting
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: size
            font.weight: Font.DemiBold
            font.letterSpacing: -1.4 * size / 48
            color: Theme.white
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // The active slide's texts and play button, at the bottom leading corner.
        Column {
            id: details
            objectName: "details"
            x: 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 32
            width: Math.max(0, indicators.x - 24 - x)
            spacing: 0

            // A new slide's texts rise 8 points into place as they fade in, on the avatar's beat.
            readonly property real rise: 8 * (1 - enter.value)
            opacity: enter.value
            transform: Translate { y: details.rise }
            BeatNumber {
                id: enter
                to: 1
                duration: 300
            }
            Connections {
                target: heroModel
                function onActiveChanged() { enter.run(0, 1) }
            }

            Text {
                objectName: "eyebrow"
                width: details.width
                text: hero.slide.eyebrow
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.9
                color: Qt.rgba(1, 1, 1, 0.7)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "slideTitle"
                topPadding: 4
                width: details.width
                text: hero.slide.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 24
                font.weight: Font.DemiBold
                font.letterSpacing: -0.5
                color: Theme.white
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "slideSubtitle"
                topPadding: 2
                width: details.width
                text: hero.slide.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Qt.rgba(1, 1, 1, 0.75)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                width: 1
                height: 16
                visible: hero.slide.hasCard
            }
            PillButtonStyle {
                id: playButton
                objectName: "heroPlayButton"
                visible: hero.slide.hasCard
                primary: false
                pillHeight: 32
                readonly property var label: CollectionTexts.playPauseLabel(hero.slidePlaying, "Écouter")
                text: (Tr.english, label.text)
                Accessible.name: text
                contentItem: PillIconLabel {
                    symbol: playButton.label.symbol
                    text: playButton.text
                    font: playButton.font
                    color: Theme.nearBlack
                }
                // The player pauses or resumes when this card is already what it plays.
                onClicked: if (hero.player && hero.slide.hasCard) hero.player.playSource(hero.slide.card.source)
            }
        }

        Row {
            id: indicators
            objectName: "indicators"
            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.verticalCenter: details.bottom
            anchors.verticalCenterOffset: -(hero.slide.hasCard ? playButton.height / 2 : 12)
            spacing: 4

            Repeater {
                model: heroModel.count
                delegate: PlainPointerStyle {
                    id: indicator
                    required property int index
                    readonly property bool isActive: index === heroModel.active
                    objectName: "indicator" + index
                    leftPadding: 4
                    rightPadding: 4
                    implicitHeight: 24
                    Accessible.role: Accessible.Button
                    Accessible.name: (hero.carousel.slides[index] || {}).title || ""
                    onClicked: heroModel.select(index)
                    contentItem: Item {
                        implicitWidth: indicator.isActive ? 32 : 6
                        implicitHeight: 24
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: indicator.isActive
                            width: 32
                            height: 4
                            radius: 2
                            color: Qt.rgba(1, 1, 1, 0.35)
                            Rectangle {
                                objectName: "progress"
                                width: heroModel.progress * 32
                                height: 4
                                radius: 2
                                color: Theme.white
                            }
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            visible: !indicator.isActive
                            width: 6
                            height: 6
                            radius: 3
                            color: Qt.rgba(1, 1, 1, 0.45)
                        }
                    }
                }
            }
        }

        // The rounded corners: a frame in the surrounding colour whose inner edge is the panel's
        // 24-point rounded outline, clipped by the panel to the corners it covers.
        Rectangle {
            readonly property real band: 12
            x: -band
            y: -band
            width: panel.width + 2 * band
            height: panel.height + 2 * band
            radius: 24 + band
            color: "transparent"
            border.width: band
            border.color: hero.backdropColor
        }
    }
}
