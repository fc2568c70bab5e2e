import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQml
import OrbelWidget

// The host's window: the widget alone, frameless, at its placed size. Drag it to move it; its
// menu (a right-click, or the Menu key or Shift+F10 while it has the keyboard) holds the "Fond"
// choice of this placed widget. The host's texts follow the desktop's language.
Window {
    id: window
    required property var host

    width: host.size.width
    height: host.size.height
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: true
    title: host.displayName
    flags: Qt.FramelessWindowHint | Qt.Tool
    color: "transparent"

    NowPlayingView {
        id: view
        objectName: "nowPlayingView"
        anchors.fill: parent
        entry: window.host.entry
        family: window.host.family
        systemDark: window.host.systemDark
        clock: () => window.host.now()
    }

    DragHandler {
        target: null
        onActiveChanged: if (active) window.startSystemMove()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Shortcut {
        sequences: ["Menu", "Shift+F10"]
        onActivated: menu.popup(0, 0)
    }

    // Sized for the small window: compact entries, with room left between the menu and every
    // edge of the window.
    Menu {
        id: menu
        objectName: "hostMenu"
        margins: 6
        topPadding: 4
        bottomPadding: 4
        font.pixelSize: 12
        MenuItem {
            text: window.host.backgroundTitle
            enabled: false
            implicitHeight: 26
        }
        Instantiator {
            model: window.host.backgroundChoices
            delegate: MenuItem {
                required property var modelData
                text: modelData.text
                checkable: true
                checked: window.host.background === modelData.value
                implicitHeight: 26
                rightPadding: 6
                // A screen reader's press (AT-SPI "Press") acts as a click.
                Accessible.onPressAction: if (enabled) clicked()
                onTriggered: window.host.setBackground(modelData.value)
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "closeEntry"
            text: HostLanguage.t("Fermer")
            implicitHeight: 26
            Accessible.onPressAction: if (enabled) clicked()
            onTriggered: Qt.quit()
        }
    }
}
