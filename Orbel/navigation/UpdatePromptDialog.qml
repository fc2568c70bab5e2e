import QtQuick
import QtQuick.Controls
import Orbel

// The update checker's window over the main window, shown from the moment the user asks for a
// check ("Rechercher des mises à jour…", "Vérifier", the banner's "Mettre à jour") until they
// close it. It shows the check under way, then its answer: the version found with its notes (as
// plain text) and "Télécharger", "up to date" with the running version, or why the check failed
// with "Réessayer". "Télécharger" fetches the release's file into the downloads folder with a
// progress bar and ends on the file's place (with one "OK"), or on why it failed. A version the
// app does not fetch (no web address, or no length to check the file against) says why and gives
// its release page when the feed has one. Escape and the secondary button close it; closing stops
// a download under way.
Popup {
    id: dialog
    objectName: "updatePrompt"
    property var updater: App.updater
    readonly property var prompt: updater ? updater.prompt : null
    readonly property int stage: prompt ? prompt.stage : UpdatePrompt.Hidden

    readonly property bool failed: stage === UpdatePrompt.CheckFailed || stage === UpdatePrompt.DownloadFailed
    readonly property bool downloading: stage === UpdatePrompt.Downloading
    // A version found that is not offered for download, with a web page to go to instead.
    readonly property bool offersPage: stage === UpdatePrompt.Found && !!prompt && !prompt.canDownload
                                       && prompt.releasePage.toString() !== ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 420
    padding: 24
    closePolicy: Popup.CloseOnEscape

    // Opened and closed by the window's model; Escape closes the model too.
    Connections {
        target: dialog.prompt
        function onStageChanged() {
            if (dialog.prompt.shown && !dialog.opened)
                dialog.open()
            else if (!dialog.prompt.shown && dialog.visible)
                dialog.close()
        }
    }
    onClosed: if (prompt && prompt.shown) prompt.close()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }

    background: Rectangle {
        objectName: "updatePromptBox"
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }

    readonly property string symbol: failed ? "exclamationmark.triangle.fill"
        : stage === UpdatePrompt.UpToDate || stage === UpdatePrompt.Downloaded ? "checkmark.circle.fill"
        : "arrow.down.circle.fill"

    readonly property string title: {
        switch (stage) {
        case UpdatePrompt.Checking: return Tr.t("Recherche de mises à jour…")
        case UpdatePrompt.Found: return Tr.t("Orbel %@ est disponible", [prompt.version])
        case UpdatePrompt.UpToDate: return Tr.t("Orbel est à jour")
        case UpdatePrompt.CheckFailed: return Tr.t("La recherche de mises à jour a échoué")
        case UpdatePrompt.Downloading: return Tr.t("Téléchargement d'Orbel %@…", [prompt.version])
        case UpdatePrompt.Downloaded: return Tr.t("Orbel %@ est téléchargée", [prompt.version])
        case UpdatePrompt.DownloadFailed: return Tr.t("Le téléchargement a échoué")
        }
        return ""
    }

    readonly property string message: {
        if (!prompt)
            return ""
        switch (prompt.failure) {
        case UpdatePrompt.NoConnection: return Tr.t("Pas de connexion au serveur des mises à jour : vérifie ta connexion, puis réessaie.")
        case UpdatePrompt.UnreadableFeed: return Tr.t("La liste des versions est illisible pour le moment. Réessaie plus tard.")
        case UpdatePrompt.ConnectionLost: return Tr.t("La connexion a été perdue : vérifie ta connexion, puis réessaie.")
        case UpdatePrompt.Refused: return Tr.t("Le serveur n'a pas donné le fichier de cette version.")
        case UpdatePrompt.WrongLength: return Tr.t("Le fichier reçu n'a pas la taille annoncée : il a été écarté.")
        case UpdatePrompt.NotWritable: return Tr.t("Le fichier n'a pas pu être enregistré dans ton dossier de téléchargements.")
        }
        switch (stage) {
        case UpdatePrompt.Found:
            return prompt.canDownload ? Tr.t("Tu as la version %@. Télécharge la nouvelle, puis installe-la comme d'habitude.", [prompt.currentVersion])
                 : prompt.lengthUnknown ? Tr.t("Cette version n'annonce pas la taille de son fichier : Orbel ne pourrait pas vérifier qu'il arrive entier, il ne le télécharge donc pas.")
                 : Tr.t("Cette version ne donne pas d'adresse de téléchargement.")
        case UpdatePrompt.UpToDate: return Tr.t("Tu as la dernière version, %@.", [prompt.currentVersion])
        case UpdatePrompt.Downloaded: return Tr.t("Le fichier est dans ton dossier de téléchargements :")
        }
        return ""
    }

    contentItem: Column {
        spacing: 14

        Row {
            width: dialog.availableWidth
            spacing: 14
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: dialog.symbol
                size: 26
                color: dialog.failed ? Theme.red : Theme.zinc900
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 26 - parent.spacing
                spacing: 4
                Text {
                    objectName: "updatePromptTitle"
                    width: parent.width
                    text: dialog.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.zinc900
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "updatePromptMessage"
                    width: parent.width
                    visible: text !== ""
                    text: dialog.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.zinc500
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "updatePromptFile"
                    width: parent.width
                    visible: dialog.stage === UpdatePrompt.Downloaded
                    text: dialog.prompt ? dialog.prompt.filePath : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.zinc[700]
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        // The release notes, as the feed gives them, shown as plain text.
        Rectangle {
            visible: !!dialog.prompt && dialog.prompt.hasNotes && dialog.prompt.notes !== ""
                     && (dialog.stage === UpdatePrompt.Found || dialog.downloading)
            width: dialog.availableWidth
            height: Math.min(notesText.implicitHeight + 24, 180)
            radius: 10
            color: Theme.canvas
            Flickable {
                anchors.fill: parent
                anchors.margins: 12
                clip: true
                contentHeight: notesText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                Text {
                    id: notesText
                    objectName: "updatePromptNotes"
                    width: parent.width
                    text: dialog.prompt ? dialog.prompt.notes : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.zinc[700]
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        // The download's progress: a bar and how much has come.
        Column {
            visible: dialog.downloading
            width: dialog.availableWidth
            spacing: 6
            Rectangle {
                objectName: "updatePromptProgress"
                readonly property real fraction: dialog.prompt && dialog.prompt.progress >= 0 ? dialog.prompt.progress : 0
                width: parent.width
                height: 6
                radius: 3
                color: Theme.zinc200
                Rectangle {
                    width: parent.width * parent.fraction
                    height: parent.height
                    radius: parent.radius
                    color: Theme.zinc900
                }
            }
            Text {
                width: parent.width
                text: dialog.prompt && dialog.prompt.progress >= 0
                      ? Tr.t("%@ % reçus", [Math.floor(dialog.prompt.progress * 100)]) : Tr.t("Téléchargement…")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc500
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 10
            OutlinePillStyle {
                objectName: "updatePromptClose"
                // Where the window ends on "OK", it is the only way out.
                visible: dialog.stage !== UpdatePrompt.UpToDate && dialog.stage !== UpdatePrompt.Downloaded
                text: dialog.stage === UpdatePrompt.Found ? Tr.t("Plus tard")
                    : dialog.downloading || dialog.stage === UpdatePrompt.Checking ? Tr.t("Annuler")
                    : Tr.t("Fermer")
                pillHeight: 32
                foreground: Theme.zinc900
                Accessible.name: text
                onClicked: dialog.prompt.close()
            }
            OutlinePillStyle {
                objectName: "updatePromptShowFolder"
                visible: dialog.stage === UpdatePrompt.Downloaded
                text: Tr.t("Ouvrir le dossier")
                pillHeight: 32
                foreground: Theme.zinc900
                Accessible.name: text
                onClicked: Qt.openUrlExternally(dialog.prompt.folderUrl)
            }
            PillButtonStyle {
                objectName: "updatePromptMain"
                visible: dialog.stage !== UpdatePrompt.Checking && !dialog.downloading
                         && !(dialog.stage === UpdatePrompt.Found && !dialog.prompt.canDownload && !dialog.offersPage)
                text: dialog.offersPage ? Tr.t("Voir la page de la version")
                    : dialog.stage === UpdatePrompt.Found ? Tr.t("Télécharger")
                    : dialog.failed ? Tr.t("Réessayer")
                    : Tr.t("OK")
                primary: true
                pillHeight: 32
                Accessible.name: text
                onClicked: {
                    if (dialog.offersPage)
                        Qt.openUrlExternally(dialog.prompt.releasePage)
                    else if (dialog.stage === UpdatePrompt.Found || dialog.stage === UpdatePrompt.DownloadFailed)
                        dialog.prompt.download()
                    else if (dialog.stage === UpdatePrompt.CheckFailed)
                        dialog.updater.checkForUpdates()
                    else
                        dialog.prompt.close()
                }
            }
        }
    }
}
