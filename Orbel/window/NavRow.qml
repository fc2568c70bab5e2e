import QtQuick
import Orbel

// One line of the sidebar that opens a page. A page row shows a symbol; a playlist row shows the
// card's cover and title and opens its playlist menu on a right-click. The row is highlighted
// while its route is the current one and, when it is not, lightly while the pointer is over it.
// The title is shown as given: the caller translates page titles; a card's title stays as it is.
PlainPointerStyle {
    id: row
    property string title
    property string symbol
    property url artwork
    property var route            // a Route, or undefined: the row opens the listen page
    property var card             // a LibraryCard for a playlist row, else undefined
    property var router: App.router
    property var playlistStore: App.playlistStore

    // The playlist menu: open, and where the last right-click landed (row coordinates).
    property bool menuOpen: false
    property point menuAnchor
    property bool hasMenuAnchor: false

    readonly property bool selected: route !== undefined && route !== null && !!router
                                     && router.same(route, router.route)

    implicitHeight: 32
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: selected

    background: Rectangle {
        objectName: "rowFill"
        radius: 12
        color: Theme.zinc[200]
        opacity: row.selected ? 0.6 : row.hovered ? 0.35 : 0
    }

    contentItem: Item {
        implicitHeight: 32
        readonly property color ink: row.selected ? Theme.zinc900 : Theme.zinc[600]

        Item {
            id: mark
            x: 12
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon {
                anchors.centerIn: parent
                visible: row.symbol !== ""
                name: row.symbol
                size: 13
                color: parent.parent.ink
            }
            Artwork {
                anchors.fill: parent
                visible: row.symbol === ""
                url: row.symbol === "" ? row.artwork : ""
                radius: 5
            }
        }
        Text {
            objectName: "rowTitle"
            anchors.left: mark.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: parent.ink
            Accessible.ignored: true   // the row carries the title
        }
    }

    onClicked: {
        if (!router)
            return
        router.navigate(route !== undefined && route !== null ? route : router.page(Route.Listen))
    }

    // A right-click opens a playlist row's menu and does nothing on a page row; left clicks and
    // hover pass to the row.
    RightClickCatcher {
        anchors.fill: parent
        onCaught: point => {
            if (row.card === undefined || row.card === null)
                return
            row.menuAnchor = point
            row.hasMenuAnchor = true
            row.menuOpen = true
        }
    }

    // Built at the row's first right-click (a menu asks the store for its service's editable
    // playlists as soon as it exists), then kept while the row shows: its rename alert outlives
    // the menu.
    Loader {
        id: menu
        active: row.hasMenuAnchor && row.card !== undefined && row.card !== null
        sourceComponent: PlaylistMenu {}
        onLoaded: {
            item.button = false
            item.card = Qt.binding(() => row.card)
            item.openChanged.connect(() => { row.menuOpen = item.open })
            row.showMenu()
        }
    }
    onMenuOpenChanged: showMenu()
    function showMenu() {
        if (!menu.item)
            return
        menu.item.point = row.hasMenuAnchor ? row.menuAnchor : undefined
        menu.item.open = row.menuOpen
    }
}
