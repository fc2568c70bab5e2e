import QtQuick
import Orbel

// The wide "Réglages" button at the foot of the sidebar: it opens and closes the settings menu.
// Its gear carries the red update cue while an update is available. The chevron points up while
// the menu is closed and down while it is open; the turn and the fill follow the menu in 0.18 s,
// whatever the reduce-motion settings, while the hover fill changes at once.
PlainPointerStyle {
    id: button
    objectName: "sidebarMenuButton"
    // The sidebar's open state, shown here; a click asks the sidebar to flip it.
    property bool open: false
    signal toggleRequested()
    property var updater: App.updater
    readonly property bool updateAvailable: !!updater && updater.hasAvailable

    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: Tr.t("Réglages")

    onClicked: toggleRequested()

    background: Rectangle {
        objectName: "menuButtonFill"
        radius: 14
        readonly property color resting: Qt.alpha(Theme.zinc[200], 0.65)
        readonly property color strong: Qt.alpha(Theme.zinc[300], 0.8)
        // 0 closed, 1 open: eases with the menu, so that opening and closing fade the fill in and
        // out; under the pointer the fill is strong whatever this says.
        property real openness: button.open ? 1 : 0
        Behavior on openness { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        color: button.hovered ? strong
             : Qt.rgba(resting.r + (strong.r - resting.r) * openness, resting.g + (strong.g - resting.g) * openness,
                       resting.b + (strong.b - resting.b) * openness, resting.a + (strong.a - resting.a) * openness)
    }

    contentItem: Item {
        readonly property color ink: Theme.zinc[800]
        Item {
            id: gear
            x: 12
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon {
                anchors.centerIn: parent
                name: "gearshape.fill"
                size: 13
                color: parent.parent.ink
            }
            Loader {
                active: button.updateAvailable
                // At the gear's top-right corner, 4 pt further right and 3 pt higher.
                x: gear.width / 2 + 13 / 2 - 4 + 4
                y: gear.height / 2 - 13 / 2 - 4 - 3
                sourceComponent: UpdateDot {}
            }
        }
        Text {
            anchors.left: gear.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.t("Réglages")
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: parent.ink
            Accessible.ignored: true
        }
        SymbolIcon {
            objectName: "menuChevron"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up"
            size: 10
            color: Theme.zinc[600]
            rotation: button.open ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        }
    }
}
