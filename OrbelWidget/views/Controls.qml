import QtQuick
import OrbelWidget

// Previous, play / pause and next, with shuffle and repeat around them when `modes`.
Item {
    id: controls
    property real size: 36
    property bool modes: false
    property var entry
    property color primary: "black"
    property color background: "white"

    implicitWidth: row.width
    implicitHeight: row.height

    Row {
        id: row
        anchors.centerIn: parent
        spacing: controls.size * 0.52

        Mode {
            objectName: "shuffleButton"
            visible: controls.modes
            anchors.verticalCenter: parent.verticalCenter
            intent: "shuffle"
            symbol: "shuffle"
            on: !!controls.entry.shuffle
            primary: controls.primary
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: controls.size * 0.6
            Item {
                objectName: "previousButton"
                width: controls.size * 0.42
                height: controls.size
                Accessible.role: Accessible.Button
                Accessible.name: HostLanguage.t("Titre précédent")
                // A screen reader's press (AT-SPI "Press") acts as a click.
                Accessible.onPressAction: WidgetIntents.run("previous")
                Symbol {
                    anchors.centerIn: parent
                    name: "backward.fill"
                    size: controls.size * 0.42
                    color: controls.primary
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: WidgetIntents.run("previous")
                }
            }
            PlayButton {
                playing: !!controls.entry.playing
                size: controls.size
                primary: controls.primary
                background: controls.background
            }
            Item {
                objectName: "nextButton"
                width: controls.size * 0.42
                height: controls.size
                Accessible.role: Accessible.Button
                Accessible.name: HostLanguage.t("Titre suivant")
                Accessible.onPressAction: WidgetIntents.run("next")
                Symbol {
                    anchors.centerIn: parent
                    name: "forward.fill"
                    size: controls.size * 0.42
                    color: controls.primary
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: WidgetIntents.run("next")
                }
            }
        }
        Mode {
            objectName: "repeatButton"
            visible: controls.modes
            anchors.verticalCenter: parent.verticalCenter
            intent: "repeatOne"
            symbol: controls.entry.repeatOne ? "repeat.1" : "repeat"
            on: !!controls.entry.repeatOne
            primary: controls.primary
        }
    }
}
