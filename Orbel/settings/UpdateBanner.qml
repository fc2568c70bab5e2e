import QtQuick
import Orbel

// The announcement of a found update at the top of the settings page: the version, "Plus tard"
// (no banner for the rest of the run) and "Mettre à jour" (the update checker's window takes
// over, from which the release is downloaded). It keeps no state: what it shows and changes is
// the updater's.
Rectangle {
    id: banner
    // The found version.
    property string version
    readonly property var updater: App.updater

    width: parent ? parent.width : implicitWidth
    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.canvas

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: banner.width - 32
        spacing: 16

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.down.circle.fill"
            size: 22
            color: Theme.zinc900
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, content.width - 22 - 12 - buttons.width - 3 * content.spacing)
            spacing: 2
            Text {
                width: parent.width
                text: Tr.t("Nouvelle mise à jour")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.zinc900
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "updateBannerText"
                width: parent.width
                text: Tr.t("Orbel %@ est prête : « Mettre à jour » la télécharge dans ton dossier de téléchargements.", [banner.version])
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.zinc500
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item {
            // The flexible space of at least 12 points before the buttons.
            width: 12
            height: 1
        }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            OutlinePillStyle {
                objectName: "updateLater"
                text: Tr.t("Plus tard")
                pillHeight: 32
                foreground: Theme.zinc900
                Accessible.name: text
                onClicked: if (banner.updater) banner.updater.dismissed = true
            }
            PillButtonStyle {
                objectName: "updateNow"
                text: Tr.t("Mettre à jour")
                primary: true
                pillHeight: 32
                Accessible.name: text
                onClicked: if (banner.updater) banner.updater.checkForUpdates()
            }
        }
    }
}
