import QtQuick
import QtQuick.Controls
import Orbel

// "Trier par : <order>" ("Sort by: <order>": English puts no space before the colon) with a menu
// below it listing the three orders, the current one checked.
PlainPointerStyle {
    id: menu
    property int order: Format.Added
    property bool open: false
    // Asks the owner to take another order.
    signal chosen(int order)

    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: Tr.t("Trier par") + (Tr.english ? ": " : " : ") + Tr.t(Format.orderLabel(menu.order))
    onClicked: open = !open

    contentItem: Row {
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: Format.orderIcon(menu.order)
            size: 12
            color: Theme.zinc500
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.t("Trier par") + (Tr.english ? ": " : " : ") + Tr.t(Format.orderLabel(menu.order))
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.zinc500
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            size: 10
            color: Theme.zinc500
        }
    }

    Popup {
        id: popup
        visible: menu.open
        y: menu.height + 6
        x: menu.width - width
        padding: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: menu.open = false
        background: null

        contentItem: Rectangle {
            implicitWidth: rows.implicitWidth + 12
            implicitHeight: rows.implicitHeight + 12
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.zinc200

            Column {
                id: rows
                x: 6
                y: 6
                Repeater {
                    model: [Format.Added, Format.Title, Format.Artist]
                    PlainPointerStyle {
                        id: entry
                        required property int modelData
                        hoverEnabled: true
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: Tr.t(Format.orderLabel(modelData))
                        Accessible.checkable: true
                        Accessible.checked: modelData === menu.order
                        onClicked: {
                            menu.chosen(modelData)
                            menu.open = false
                        }
                        contentItem: Rectangle {
                            implicitWidth: Math.max(200, line.implicitWidth + 20)
                            implicitHeight: 32
                            radius: 8
                            color: entry.hovered ? Theme.zinc[100] : "transparent"
                            Row {
                                id: line
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 10
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: Format.orderIcon(entry.modelData)
                                    size: 14
                                    color: Theme.zinc900
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Tr.t(Format.orderLabel(entry.modelData))
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    color: Theme.zinc900
                                }
                            }
                            SymbolIcon {
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                visible: entry.modelData === menu.order
                                name: "checkmark"
                                size: 14
                                color: Theme.zinc900
                            }
                        }
                    }
                }
            }
        }
    }
}
