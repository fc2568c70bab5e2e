import QtQuick
import OrbelWidget

// The round play / pause button: the symbol in the background colour on a filled circle (in the
// accented look, a primary symbol on a faint circle). It runs the play / pause intent.
Item {
    id: button
    property bool playing: false
    property real size: 34
    property bool accented: false
    property color primary: "black"
    property color background: "white"

    objectName: "playButton"
    width: size
    height: size
    Accessible.role: Accessible.Button
    Accessible.name: HostLanguage.t("Lecture / pause")
    // A screen reader's press (AT-SPI "Press") acts as a click.
    Accessible.onPressAction: WidgetIntents.run("toggle")

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.accented ? Qt.rgba(button.primary.r, button.primary.g, button.primary.b, 0.22) : button.primary
    }
    Symbol {
        id: symbol
        objectName: "playSymbol"
        anchors.centerIn: parent
        size: button.size * 0.4
        name: button.playing ? "pause.fill" : "play.fill"
        color: button.accented ? button.primary : button.background
    }
    // The swap between play and pause: the new symbol grows into place.
    onPlayingChanged: swap.restart()
    NumberAnimation {
        id: swap
        target: symbol
        property: "scale"
        from: 0.6
        to: 1
        duration: 160
        easing.type: Easing.OutBack
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: WidgetIntents.run("toggle")
    }
}
