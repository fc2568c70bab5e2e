import QtQuick
import QtQuick.Templates as T
import Orbel

// The track menu's "Partager" row, laid out as a menu row but without a highlight of its own. A
// click opens the share choices beside it: copy the link, or open it in the browser. Choosing
// closes the choices; the menu stays open.
T.AbstractButton {
    id: row
    // A screen reader's press (AT-SPI "Press", what Orca's activate key sends) acts as a click,
    // and only where a click would reach the control.
    Accessible.onPressAction: if (PointerReach.reaches(row)) row.clicked()
    property string link
    property var actions
    property bool choosing: false

    implicitWidth: 228
    implicitHeight: 34
    width: parent ? parent.width : implicitWidth
    padding: 0
    onClicked: choosing = !choosing

    Accessible.role: Accessible.MenuItem
    Accessible.name: Tr.t("Partager")

    contentItem: Row {
        leftPadding: 10
        rightPadding: 10
        spacing: 10
        Item {
            width: 16
            height: 34
            SymbolIcon {
                anchors.centerIn: parent
                name: "square.and.arrow.up"
                size: 14
                color: Theme.zinc[800]
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.t("Partager")
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc[800]
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    Loader {
        active: row.choosing
        sourceComponent: MenuPopover {
            objectName: "sharePicker"
            host: row
            Component.onCompleted: open()
            onClosed: row.choosing = false
            MenuCard {
                MenuRow {
                    objectName: "copyLink"
                    title: Tr.t("Copier le lien")
                    symbol: "doc.on.doc"
                    onClicked: {
                        row.actions.copyLink(row.link)
                        row.choosing = false
                    }
                }
                MenuRow {
                    objectName: "openLink"
                    title: Tr.t("Ouvrir dans le navigateur")
                    symbol: "safari"
                    onClicked: {
                        row.actions.openLink(row.link)
                        row.choosing = false
                    }
                }
            }
        }
    }
}
