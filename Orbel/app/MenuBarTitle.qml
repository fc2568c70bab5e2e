import QtQuick
import QtQuick.Templates as T
import Orbel

// A title of the window's menu strip ("Orbel", "Lecture"): a click, or a screen reader's press,
// opens its menu under it, or closes it when it is open. The title shows its menu's title, and is
// highlighted exactly while the menu is open, so choosing an entry (which closes the menu) leaves
// it plain. While another menu of the strip is open, pointing at this title opens this one in its
// place. `menu` is the CommandMenu it opens, declared inside the title so that it opens under it;
// a screen reader finds the title with the role Qt gives a menu bar's titles.
T.MenuBarItem {
    id: title
    // The strip's menu open now, if any.
    property var openMenu: null
    readonly property bool open: !!menu && menu.visible

    // A press acts as a click: only while the title shows, is enabled and no modal pop-up holds
    // the window (a click would land on that pop-up's shade).
    Accessible.name: text
    Accessible.onPressAction: if (PointerReach.reaches(title)) title.clicked()

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    leftPadding: 8
    rightPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 24
    font.family: Theme.fontFamily
    font.pixelSize: 12

    // Its menu came open as the pointer reached the title: the click that follows keeps it open.
    property bool openedByPointing: false

    onClicked: {
        if (!menu)
            return
        if (menu.visible && !openedByPointing)
            menu.close()
        else if (!menu.visible)
            show()
        openedByPointing = false
    }
    onHoveredChanged: {
        if (hovered && openMenu && menu && openMenu !== menu) {
            openMenu.close()
            show()
            openedByPointing = true
        }
    }
    onOpenChanged: if (!open) openedByPointing = false
    function show() {
        menu.y = height + 4
        menu.open()
    }

    contentItem: Text {
        text: title.text
        font: title.font
        color: title.open ? Theme.zinc900 : Theme.zinc500
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        objectName: "menuTitleHighlight"
        radius: 6
        color: Theme.zinc200
        visible: title.open
    }
}
