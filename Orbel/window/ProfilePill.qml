import QtQuick
import Orbel

// The head bar's profile button: the avatar of the display name and the first name in a grey
// capsule; without a first name the bare avatar sits in a symmetric pill. It opens the linked
// accounts.
PlainPointerStyle {
    id: pill
    objectName: "profileButton"
    property var router: App.router
    property var session: App.session
    readonly property string displayName: session && session.displayName ? session.displayName : ""
    readonly property string firstName: session && session.firstName ? session.firstName : ""

    focusPolicy: Qt.NoFocus
    leftPadding: 8
    rightPadding: firstName !== "" ? 14 : 8
    implicitHeight: 36
    Accessible.role: Accessible.Button
    Accessible.name: Tr.t("Comptes liés")
    onClicked: if (router) router.navigate(router.page(Route.Profile))

    background: Rectangle {
        radius: height / 2
        color: Theme.zinc[100]
    }

    contentItem: Row {
        spacing: 8
        Wispling {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.displayName
            size: 28
            animate: true
        }
        Text {
            objectName: "profileFirstName"
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.firstName !== ""
            text: pill.firstName
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.zinc900
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
