import QtQuick
import Orbel

// The settings menu's pop-up panel: "Réglages" (with the update cue while an update is
// available, and the settings key as a hint) and "Comptes liés". An entry closes the menu first,
// then opens its page.
Item {
    id: panel
    objectName: "sidebarMenuPanel"
    property var router: App.router
    property var updater: App.updater
    readonly property bool updateAvailable: !!updater && updater.hasAvailable
    signal close()

    implicitHeight: entries.implicitHeight + 12

    // Shadow: black at 12 %, radius 18, 8 down.
    RoundedShadow {
        anchors.fill: card
        radius: card.radius
        blur: 27
        offsetY: 8
        color: Qt.rgba(0, 0, 0, 0.12)
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }

    Column {
        id: entries
        x: 6
        y: 6
        width: panel.width - 12
        spacing: 2

        Repeater {
            model: [
                { symbol: "gearshape", title: "Réglages", cue: true, hint: "Ctrl+,", kind: Route.Settings, name: "menuSettings" },
                { symbol: "key", title: "Comptes liés", cue: false, hint: "", kind: Route.Profile, name: "menuProfile" }
            ]
            delegate: HoverRowStyle {
                id: entry
                required property var modelData
                objectName: modelData.name
                width: entries.width
                focusPolicy: Qt.NoFocus
                Accessible.name: Tr.t(modelData.title)
                onClicked: {
                    panel.close()
                    if (panel.router)
                        panel.router.navigate(panel.router.page(modelData.kind))
                }
                contentItem: Item {
                    implicitHeight: 36
                    readonly property color ink: Theme.zinc[800]
                    Item {
                        id: symbol
                        x: 10
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: entry.modelData.symbol
                            size: 13
                            color: parent.parent.ink
                        }
                    }
                    Row {
                        anchors.left: symbol.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.t(entry.modelData.title)
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Theme.zinc[800]
                            Accessible.ignored: true
                        }
                        Loader {
                            anchors.verticalCenter: parent.verticalCenter
                            active: entry.modelData.cue && panel.updateAvailable
                            sourceComponent: UpdateDot {}
                        }
                    }
                    // A hint only: the key itself belongs to the application's settings command.
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.modelData.hint !== ""
                        text: entry.modelData.hint
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.zinc400
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
