import QtQuick
import Orbel

// The servers cannot be reached: two fixed lines and a retry that runs the device sign-in again.
Rectangle {
    objectName: "offlineView"
    color: Theme.canvas

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Tr.t("Orbel n'arrive pas à joindre ses serveurs.")
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.zinc900
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Tr.t("Vérifie ta connexion à Internet.")
            font.family: Theme.fontFamily
            font.pixelSize: 14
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
                enabled: App.deviceSignIn ? !App.deviceSignIn.busy : false
                onClicked: App.deviceSignIn.retry()
            }
        }
    }
}
