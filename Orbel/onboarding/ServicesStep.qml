import QtQuick
import Orbel

// Second step: link Spotify or Apple Music. A tap on a row starts a link-and-first-sync run of
// that service; the status line under the rows follows the run started last, with counters while
// it syncs. The footer leaves with "Plus tard" (nothing started, or everything failed),
// "Synchroniser en arrière-plan" (something still works: it goes on after the step) or
// "Continuer" (something is done). After 15 s of counting or syncing a note points at the footer.
Item {
    id: step
    property var session: App.session
    // The runs outlive the step: it hands them back when it goes, and they finish first.
    readonly property ServicesRun model: ServicesStatus.newRuns()
    property bool hint: false
    // How long a sync counts before the note shows (ms); tests shorten it.
    property int hintDelay: 15000

    signal proceed()

    // What the step shows of its runs, read again on every change of them or of the linked
    // services (set here rather than bound: the runs change inside C++, where no binding sees it).
    property string footer: "later"
    property bool hintClockRuns: false
    property var line: ({})
    property var tracks: ({})
    property var playlistCounts: ({})
    // The services offered, Spotify then Apple Music, with their place in the reveal.
    readonly property var offered: [{ id: "spotify", name: "Spotify", order: 2 },
                                    { id: "apple_music", name: "Apple Music", order: 3 }]
    // Per offered service: {active, done}.
    property var rows: ({})

    function refresh() {
        footer = ServicesStatus.footerName(model)
        hintClockRuns = ServicesStatus.hintClockRuns(model)
        line = ServicesStatus.currentLine(model)
        tracks = ServicesStatus.currentCounter(model, false)
        playlistCounts = ServicesStatus.currentCounter(model, true)
        const linked = session ? session.services : []
        const next = {}
        for (const service of offered)
            next[service.id] = { active: ServicesStatus.active(model, linked, service.id),
                                 done: ServicesStatus.done(model, service.id) }
        rows = next
    }
    Connections {
        target: step.model
        function onRunsChanged() { step.refresh() }
        function onLatestChanged() { step.refresh() }
    }
    Connections {
        target: step.session
        ignoreUnknownSignals: true
        function onLibraryChanged() { step.refresh() }
    }
    onSessionChanged: refresh()

    onHintClockRunsChanged: restartHint()
    function restartHint() {
        hintTimer.stop()
        hint = false
        if (hintClockRuns)
            hintTimer.start()
    }
    Timer {
        id: hintTimer
        interval: step.hintDelay
        onTriggered: step.hint = true
    }

    Component.onCompleted: {
        refresh()
        restartHint()
    }
    Component.onDestruction: model.releaseWhenIdle()

    function tap(provider) {
        if (session)
            model.startRun(provider, session)
    }

    // Return presses "Continuer" wherever the focus is in the window: a row that was clicked
    // takes the focus and then disables itself, which leaves the focus nowhere in the step.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: step.enabled && step.visible && step.footer === "continue"
        onActivated: step.proceed()
    }

    StepFrame {
        anchors.fill: parent
        title: Tr.t("Relie tes services")
        lead: Tr.t("Retrouve ta musique ici. Tu pourras en ajouter d'autres plus tard.")
        mascot: false
        footerAt: 4.6

        content: Column {
            spacing: 8
            Repeater {
                model: step.offered
                Reveal {
                    required property var modelData
                    index: modelData.order
                    width: parent.width
                    LinkServiceRow {
                        objectName: "serviceRow-" + modelData.id
                        provider: modelData.id
                        providerName: modelData.name
                        active: step.rows[modelData.id] ? step.rows[modelData.id].active : false
                        done: step.rows[modelData.id] ? step.rows[modelData.id].done : false
                        // Reading the state ties the binding to it.
                        enabled: !active && !!step.session && step.session.state !== undefined
                                 && ServicesStatus.signedIn(step.session)
                        onClicked: step.tap(modelData.id)
                    }
                }
            }

            // The status area of the run started last.
            Column {
                objectName: "statusArea"
                width: parent.width
                topPadding: 8
                spacing: 4
                height: Math.max(104, implicitHeight)

                Loader {
                    width: parent.width
                    active: step.line.id !== undefined
                    sourceComponent: StatusLine {
                        objectName: "statusLine"
                        width: parent ? parent.width : 0
                        provider: step.line.id
                        kind: step.line.kind
                        text: step.line.text
                    }
                }

                // The counters of the run shown, under its line, while it syncs and once it is done.
                // They come down from the top edge as they fade in and go back up as they fade
                // out, over 0.5 s whatever the motion settings say; another service's counters
                // replace them the same way.
                Item {
                    id: counters
                    objectName: "counters"
                    width: parent.width
                    height: current ? current.implicitHeight : 0
                    property Item current: null
                    readonly property string identity: step.line.counters === true ? (step.line.id || "") : ""
                    onIdentityChanged: replace()
                    Component.onCompleted: replace()

                    function replace() {
                        const old = current
                        current = identity === "" ? null : countersComponent.createObject(counters)
                        if (current)
                            countersMotion.createObject(counters, { target: current, entering: true }).start()
                        if (old) {
                            old.freeze()
                            countersMotion.createObject(counters, { target: old, entering: false }).start()
                        }
                    }

                    Component {
                        id: countersComponent
                        Column {
                            width: counters.width
                            topPadding: 6
                            spacing: 2
                            // What the counters show stays as it was while they leave.
                            function freeze() {
                                tracksCounter.to = tracksCounter.to
                                tracksCounter.total = tracksCounter.total
                                playlistsCounter.to = playlistsCounter.to
                                playlistsCounter.total = playlistsCounter.total
                                playlistsCounter.visible = playlistsCounter.visible
                                objectName = "leavingCounters"
                                tracksCounter.objectName = ""
                                playlistsCounter.objectName = ""
                            }
                            CountUp {
                                id: tracksCounter
                                objectName: "tracksCounter"
                                width: parent.width
                                to: step.tracks.to
                                total: step.tracks.total
                                playlists: false
                            }
                            CountUp {
                                id: playlistsCounter
                                objectName: "playlistsCounter"
                                width: parent.width
                                visible: step.line.playlists === true
                                to: step.playlistCounts.to
                                total: step.playlistCounts.total
                                playlists: true
                            }
                        }
                    }
                    Component {
                        id: countersMotion
                        ParallelAnimation {
                            id: moving
                            property Item target
                            property bool entering
                            readonly property real rise: moving.target ? moving.target.implicitHeight : 0
                            NumberAnimation {
                                target: moving.target; property: "y"
                                from: moving.entering ? -moving.rise : 0; to: moving.entering ? 0 : -moving.rise
                                duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
                            }
                            NumberAnimation {
                                target: moving.target; property: "opacity"
                                from: moving.entering ? 0 : 1; to: moving.entering ? 1 : 0
                                duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
                            }
                            onFinished: {
                                if (!moving.entering && moving.target)
                                    moving.target.destroy()
                                moving.destroy()
                            }
                        }
                    }
                }
            }
        }

        footer: Item {
            implicitHeight: 40
            WelcomeButtonStyle {
                objectName: "servicesContinue"
                anchors.fill: parent
                visible: step.footer === "continue"
                text: Tr.t("Continuer")
                prominent: true
                Accessible.name: text
                onClicked: step.proceed()
            }
            PlainPointerStyle {
                objectName: step.footer === "background" ? "servicesBackground" : "servicesLater"
                anchors.fill: parent
                visible: step.footer !== "continue"
                Accessible.role: Accessible.Button
                Accessible.name: label.text
                onClicked: step.proceed()
                contentItem: Text {
                    id: label
                    text: step.footer === "background" ? Tr.t("Synchroniser en arrière-plan") : Tr.t("Plus tard")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.zinc500
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    // The note over the footer, faded in and out.
    Loader {
        objectName: "skipHint"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 62
        readonly property bool wanted: step.hint && step.footer === "background"
        active: wanted || opacity > 0
        opacity: wanted ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
        sourceComponent: SkipHint {}
    }
}
