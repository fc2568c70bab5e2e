import QtQuick
import Orbel

// Shown where a page would otherwise read as a new account while the library could not be read
// yet: what happened, that it is tried again by itself, and a button to try now ("Chargement…"
// while a load runs). Hidden once a load has read the library.
Rectangle {
    id: notice
    // The account (App.session).
    property var session
    readonly property bool loading: !!session && session.libraryLoading

    visible: !!session && session.libraryFailed && !session.libraryLoaded
    implicitWidth: 400
    implicitHeight: Math.max(texts.implicitHeight, retry.implicitHeight) + 32
    radius: 16
    color: Theme.zinc[100]

    Column {
        id: texts
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: notice.width - 40 - retry.width - 16
        spacing: 2
        Text {
            objectName: "libraryFailedText"
            width: parent.width
            text: Tr.t("Ta bibliothèque n'a pas pu être chargée.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.zinc900
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: Tr.t("Orbel réessaie dans un instant.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc[700]
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    OutlinePillStyle {
        id: retry
        objectName: "libraryRetryButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        pillHeight: 32
        enabled: !notice.loading
        text: notice.loading ? Tr.t("Chargement…") : Tr.t("Réessayer")
        Accessible.name: text
        onClicked: if (notice.session) notice.session.retryLibrary()
    }
}
