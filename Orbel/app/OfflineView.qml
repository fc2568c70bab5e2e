import QtQuick
import Orbel

// Signed out: two lines and a retry that runs the device sign-in again. The lines say the servers
// cannot be reached, or, when the keychain refused to keep this computer's secret, that without it
// Orbel cannot keep the user signed in (the retry then asks the keychain again). After an erase
// that left something on this computer, a third line names it.
Rectangle {
    objectName: "offlineView"
    color: Theme.canvas

    property var signIn: App.deviceSignIn
    readonly property bool keychainRefused: !!signIn && signIn.keychainRefused
    readonly property var leftBehind: signIn ? signIn.leftBehind : []

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "offlineTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: keychainRefused ? Tr.t("Le trousseau de clés a refusé l'accès à Orbel.")
                                  : Tr.t("Orbel n'arrive pas à joindre ses serveurs.")
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.zinc900
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "offlineDetail"
            anchors.horizontalCenter: parent.horizontalCenter
            text: keychainRefused ? Tr.t("Sans lui, Orbel ne peut pas garder ta session ouverte.")
                                  : Tr.t("Vérifie ta connexion à Internet.")
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.zinc500
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "offlineLeftBehind"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 460)
            visible: leftBehind.length > 0
            text: Tr.t("Tes données ont été supprimées, mais ceci est resté sur cet ordinateur : %@.", [leftBehind.join(", ")])
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc500
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // 8 pt more above the button than between the texts.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: retry.width
            height: retry.height + 8
            OutlinePillStyle {
                id: retry
                objectName: "retryButton"
                anchors.bottom: parent.bottom
                text: Tr.t("Réessayer")
                pillHeight: 32
                round: false
                foreground: Theme.zinc900
                enabled: signIn ? !signIn.busy : false
                onClicked: signIn.retry()
            }
        }
    }
}
