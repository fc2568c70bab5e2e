import QtQuick
import Orbel

// The albums played lately on every linked service, in a grid of tiles.
Item {
    id: page
    property var session: App.session
    property var player: App.player
    property var router: App.router

    readonly property bool libraryLoaded: !!session && session.libraryLoaded
    readonly property var cards: session ? session.recentAlbums : []

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: page.width
        spacing: 0

        PageHeader {
            objectName: "pageHeader"
            topPadding: 8
            width: column.width
            title: Tr.t("Albums")
            lead: page.cards.length === 1 ? Tr.t("1 album") : Tr.t("%@ albums", [String(page.cards.length)])
        }

        PageNotice {
            objectName: "emptyNotice"
            visible: page.cards.length === 0 && page.libraryLoaded
            width: column.width
            topPadding: 24
            text: Tr.t("Aucun album pour l'instant.")
        }

        CardGrid {
            width: column.width
            cards: page.cards
            player: page.player
            router: page.router
        }
    }
}
