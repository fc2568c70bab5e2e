import QtQuick
import Orbel

// Erasing what this computer holds, after a confirmation. The button says "Suppression…" and is
// disabled while an erase or the device sign-in runs; a failed erase replaces the explanation by
// a failure line until the next confirmation, and an erase that left something on this computer
// names it.
SettingRow {
    id: row
    property bool confirming: false
    property bool failed: false
    readonly property var signIn: App.deviceSignIn
    readonly property bool busy: signIn ? signIn.busy : false
    readonly property var leftBehind: signIn ? signIn.leftBehind : []

    title: Tr.t("Supprimer mes données")
    description: failed ? Tr.t("La suppression a échoué : vérifie ta connexion et réessaie.")
               : leftBehind.length > 0 ? Tr.t("Tes données ont été supprimées, mais ceci est resté sur cet ordinateur : %@.", [leftBehind.join(", ")])
               : Tr.t("Retire cet ordinateur de Orbel, avec ses services liés et sa bibliothèque synchronisée. Tes comptes Spotify, Apple Music et Deezer ne sont pas touchés.")

    OutlinePillStyle {
        objectName: "eraseButton"
        text: row.busy ? Tr.t("Suppression…") : Tr.t("Supprimer mes données")
        pillHeight: 32
        foreground: Theme.red
        enabled: !row.busy
        Accessible.name: text
        onClicked: row.confirming = true
    }

    ConfirmationDialog {
        objectName: "eraseConfirmation"
        visible: row.confirming
        title: Tr.t("Supprimer mes données ?")
        message: Tr.t("Cette action est irréversible. Orbel reviendra à l'écran d'accueil.")
        confirmText: Tr.t("Oui, supprimer")
        onClosed: row.confirming = false
        onConfirmed: row.erase()
    }

    function erase() {
        failed = false
        if (!signIn)
            return
        // The erase runs to its end even when the row is gone (the signed-out window no longer
        // shows this page).
        const self = row
        signIn.eraseThisComputer().then(erased => { if (self) self.failed = !erased })
    }
}
