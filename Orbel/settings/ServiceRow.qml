import QtQuick
import Orbel

// One streaming service on the profile page: its logo, its name with "Lié" while linked, the
// status line (account, last sync, or what went wrong, in red for a sync error), and the actions
// that apply: "Lier" when it is not linked (never for Deezer), else "Synchroniser" and "Délier"
// (after a confirmation); none while the library has not been read ("Chargement…", or an unknown
// status after a failed load). The work is the session's; each action runs to its end even when the
// row goes away.
Item {
    id: row
    // The service's wire value: "spotify", "apple_music" or "deezer".
    property string provider
    property bool linking: false
    property bool confirmUnlink: false

    readonly property var session: App.session
    readonly property string serviceName: ({ spotify: "Spotify", apple_music: "Apple Music", deezer: "Deezer" })[provider] || ""
    // Worked out when drawn: again when the library or the language changes, not as time passes.
    readonly property var status: {
        if (session) {
            session.services
            session.libraryLoaded
            session.libraryFailed
        }
        Tr.localeName
        return ServiceStatus.describe(session, provider)
    }
    readonly property bool linked: !!status.linked
    // Until the library has been read, neither "Lier" nor "Synchroniser": the link is not known.
    readonly property bool known: !!status.known
    readonly property bool syncing: session ? session.syncingProviders.indexOf(provider) >= 0 : false
    readonly property bool linkSyncing: session ? session.linkSyncing : false

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: Math.max(40, texts.implicitHeight) + 28

    Item {
        id: tile
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.zinc[100]
        }
        ServiceLogo {
            anchors.centerIn: parent
            provider: row.provider
            size: 20
        }
    }

    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - 20 - 40 - 14 - 12 - 14 - actions.width - 20)
        spacing: 2

        Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.serviceName
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.zinc900
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                objectName: "linkedBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.linked
                width: badgeText.implicitWidth + 14
                height: 20
                radius: 10
                color: "#DCFCE7"
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: Tr.t("Lié")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: "#166534"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Text {
            objectName: "statusLine"
            width: parent.width
            text: row.status.text || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: row.status.error ? "#B91C1C" : Theme.zinc500
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        OutlinePillStyle {
            id: syncButton
            objectName: "syncButton"
            visible: row.linked
            pillHeight: 32
            foreground: Theme.zinc900
            enabled: !row.syncing
            text: row.syncing ? Tr.t("Synchronisation…") : Tr.t("Synchroniser")
            Accessible.name: text
            onClicked: row.sync()
            // Each change of syncing moves over 0.45 s: the labels cross-fade, the button takes the
            // new label's width and its disabled dimming.
            Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }
            contentItem: Row {
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.triangle.2.circlepath"
                    size: 13
                    color: Theme.zinc900
                }
                Item {
                    id: syncLabel
                    objectName: "syncLabel"
                    clip: true
                    anchors.verticalCenter: parent.verticalCenter
                    // 0 shows "Synchroniser", 1 "Synchronisation…".
                    property real busy: row.syncing ? 1 : 0
                    Behavior on busy { NumberAnimation { duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }
                    implicitWidth: idleLabel.implicitWidth + (busyLabel.implicitWidth - idleLabel.implicitWidth) * busy
                    implicitHeight: Math.max(idleLabel.implicitHeight, busyLabel.implicitHeight)
                    Text {
                        id: idleLabel
                        anchors.verticalCenter: parent.verticalCenter
                        opacity: 1 - syncLabel.busy
                        visible: opacity > 0
                        text: Tr.t("Synchroniser")
                        textFormat: Text.PlainText
                        font: syncButton.font
                        color: Theme.zinc900
                    }
                    ShimmerText {
                        id: busyLabel
                        anchors.verticalCenter: parent.verticalCenter
                        opacity: syncLabel.busy
                        visible: opacity > 0
                        text: Tr.t("Synchronisation…")
                        color: Theme.zinc900
                        band: 70
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                }
            }
        }
        OutlinePillStyle {
            objectName: "unlinkButton"
            visible: row.linked
            pillHeight: 32
            foreground: Theme.zinc900
            text: Tr.t("Délier")
            Accessible.name: text
            onClicked: row.confirmUnlink = true
        }
        PillButtonStyle {
            id: linkButton
            objectName: "linkButton"
            visible: row.known && !row.linked && row.provider !== "deezer"
            primary: true
            pillHeight: 32
            enabled: !row.linking
            text: !row.linking ? Tr.t("Lier") : row.linkSyncing ? Tr.t("Synchronisation…") : Tr.t("Connexion…")
            Accessible.name: text
            onClicked: row.link()
            // The new label slides in from the top while the old one leaves at the bottom.
            contentItem: Item {
                id: labels
                property string previous
                // What is left of a change of label: 1 when it starts, 0 at rest.
                property real travel: 0
                implicitWidth: shownLabel.implicitWidth
                implicitHeight: shownLabel.implicitHeight
                clip: true
                Component.onCompleted: previous = linkButton.text
                Text {
                    id: leavingLabel
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: (labels.height - height) / 2 + labels.height * (1 - labels.travel)
                    opacity: labels.travel
                    visible: labels.travel > 0
                    font: linkButton.font
                    color: Theme.surface
                }
                Text {
                    id: shownLabel
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: (labels.height - height) / 2 - labels.height * labels.travel
                    opacity: 1 - labels.travel
                    text: linkButton.text
                    font: linkButton.font
                    color: Theme.surface
                    onTextChanged: {
                        leavingLabel.text = labels.previous
                        labels.previous = text
                        swap.restart()
                    }
                }
                NumberAnimation {
                    id: swap
                    target: labels
                    property: "travel"
                    from: 1
                    to: 0
                    duration: 300
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    ConfirmationDialog {
        objectName: "unlinkConfirmation"
        visible: row.confirmUnlink
        title: Tr.t("Délier %@ ?", [row.serviceName])
        message: Tr.t("Ses playlists et sa bibliothèque disparaissent de Orbel. Ton compte %@ n'est pas touché.", [row.serviceName])
        confirmText: Tr.t("Délier")
        onClosed: row.confirmUnlink = false
        onConfirmed: if (row.session) row.session.unlinkProvider(row.provider)
    }

    // The sound and "… est synchronisé" only when the backend took the sync; otherwise a warning.
    function sync() {
        if (!session)
            return
        const name = serviceName
        session.syncProvider(provider).then(accepted => {
            if (accepted) {
                UISounds.play("success", "wav", 1.0)
                App.toaster.push(App.toaster.make(Tr.t("%@ est synchronisé", [name]), Toast.Synced))
            } else {
                App.toaster.push(App.toaster.make(Tr.t("La synchronisation a échoué, réessaie."), Toast.Failure))
            }
        })
    }

    function link() {
        if (!session || provider === "deezer")
            return
        linking = true
        const self = row
        const task = provider === "spotify" ? session.linkSpotify(serviceName) : session.linkAppleMusicFromView()
        task.then(() => { if (self) self.linking = false })
    }
}
