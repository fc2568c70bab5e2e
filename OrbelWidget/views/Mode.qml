import QtQuick
import OrbelWidget

// A shuffle or repeat button: its symbol, primary with a dot under it when on, secondary
// without one when off. It runs its intent; what it shows comes back with the application's next
// snapshot. A screen reader reads it as a check box, checked when on, and its toggle or press runs
// the intent as a click does.
Item {
    id: mode
    property string intent    // "shuffle" or "repeatOne"
    property string symbol
    property bool on: false
    property color primary: "black"

    width: 32
    height: 32
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: on
    Accessible.onToggleAction: WidgetIntents.run(mode.intent)
    Accessible.onPressAction: WidgetIntents.run(mode.intent)
    Accessible.name: HostLanguage.t(intent === "shuffle" ? "Lecture aléatoire" : "Répéter le morceau")

    Symbol {
        id: icon
        objectName: "modeSymbol"
        anchors.centerIn: parent
        size: 17
        name: mode.symbol
        color: mode.primary
        opacity: mode.on ? 1 : 0.55
    }
    Rectangle {
        objectName: "modeDot"
        width: 4
        height: 4
        radius: 2
        anchors.horizontalCenter: icon.horizontalCenter
        y: icon.y + icon.height + 8 - height
        color: mode.primary
        opacity: mode.on ? 1 : 0
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: WidgetIntents.run(mode.intent)
    }
}
