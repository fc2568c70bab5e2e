import QtQuick
import Orbel

// A selectable pill, optionally marked with a service's logo and, when selected, coloured in
// that service's fixed colours. The caller decides what a click (`clicked`) means.
PlainPointerStyle {
    id: chip
    property string title
    property string provider   // wire value, or empty for no service
    property bool selected: false

    // Fixed colours of a selected service chip, the same in light and dark.
    readonly property var serviceColors: ({
        "spotify": { foreground: "#108A3D", fill: "#E6F9ED", border: "#A9E9C0" },
        "apple_music": { foreground: "#FA233B", fill: "#FFF0F3", border: "#FFC1CC" },
        "deezer": { foreground: "#7A2ED0", fill: "#F4EBFF", border: "#DCC4FF" }
    })
    readonly property var service: serviceColors[provider]
    readonly property color foreground: selected ? (service ? service.foreground : Theme.surface) : Theme.zinc[700]
    readonly property color fill: selected ? (service ? service.fill : Theme.zinc900)
                                           : (hovered ? Theme.zinc[200] : Theme.zinc[100])
    readonly property color borderColor: selected && service ? service.border : "transparent"

    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: selected

    contentItem: Item {
        implicitWidth: label.implicitWidth + 28
        implicitHeight: 32
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.fill
            border.width: 1
            border.color: chip.borderColor
        }
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6
            ServiceLogo {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.provider !== ""
                provider: chip.provider
                size: 14
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: chip.foreground
            }
        }
    }
}
