import QtQuick
import Orbel

// The sidebar's search field. Ctrl+K (any page, whatever the "shortcuts" setting) puts the
// keyboard in it and Escape takes it out again. Return opens the search page for the text exactly
// as typed, unless the text is only blanks (spaces and tabs); the field keeps its text and focus.
// Nothing is searched while typing: the search page does the searching.
Rectangle {
    id: box
    property var router: App.router
    property alias query: field.text
    readonly property alias searching: field.activeFocus
    // Escape goes on to the sidebar first (to close its menu) rather than leaving the field.
    property bool yieldsEscape: false

    implicitHeight: 32
    radius: 12
    color: Qt.alpha(Theme.zinc200, 0.8)

    function focusField() { field.forceActiveFocus(Qt.ShortcutFocusReason) }

    function submit() {
        if (!box.router || !SidebarLists.isSearchable(field.text))
            return
        box.router.navigate(box.router.search(field.text))
    }

    SymbolIcon {
        id: glass
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 11
        color: Theme.zinc500
    }

    PlainTextField {
        id: field
        objectName: "sidebarSearchField"
        anchors.left: glass.right
        anchors.leftMargin: 8
        anchors.right: hint.left
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        placeholderText: Tr.t("Rechercher")
        font.pixelSize: 12

        onAccepted: box.submit()
        Keys.onEscapePressed: event => {
            if (box.yieldsEscape) {
                event.accepted = false
                return
            }
            box.forceActiveFocus()
            event.accepted = true
        }
    }

    Text {
        id: hint
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Ctrl+K"
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Medium
        color: Theme.zinc400
        Accessible.ignored: true
    }

    Shortcut {
        sequence: "Ctrl+K"
        context: Qt.WindowShortcut
        onActivated: box.focusField()
    }
}
