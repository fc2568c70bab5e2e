import QtQuick
import Orbel

// The playlists of every linked service in a grid, with a row of chips that narrows them to one
// service. The page starts on the user's preferred service when it has playlists; once the user
// picks a chip, the pick holds for as long as the page shows.
Item {
    id: page
    property var session: App.session
    property var player: App.player
    property var router: App.router

    // The user's pick ("" for "Tout") and whether they made one on this page.
    property string filter: ""
    property bool chose: false

    readonly property bool libraryLoaded: !!session && session.libraryLoaded
    readonly property var all: session ? session.playlists : []
    readonly property var present: LibraryPages.presentServices(all)
    readonly property string selection: LibraryPages.selection(chose, filter,
                                                                session ? session.preferredProviderId : "", present)
    readonly property var shown: LibraryPages.cardsOf(all, selection)

    function pick(provider) {
        filter = provider
        chose = true
    }

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: page.width
        spacing: 0

        PageHeader {
            objectName: "pageHeader"
            topPadding: 8
            width: column.width
            title: Tr.t("Playlists")
            lead: page.shown.length === 1 ? Tr.t("1 playlist") : Tr.t("%@ playlists", [String(page.shown.length)])
        }

        Row {
            objectName: "chips"
            visible: page.present.length >= 2
            topPadding: 20
            spacing: 8

            Chip {
                objectName: "chip-all"
                title: Tr.t("Tout")
                selected: page.selection === ""
                Accessible.name: title
                onClicked: page.pick("")
            }
            Repeater {
                model: page.present
                delegate: Chip {
                    required property string modelData
                    objectName: "chip-" + modelData
                    title: LibraryPages.serviceName(modelData)
                    provider: modelData
                    selected: page.selection === modelData
                    Accessible.name: title
                    onClicked: page.pick(modelData)
                }
            }
        }

        // The empty notice speaks of the whole list, not of the filtered one.
        PageNotice {
            objectName: "emptyNotice"
            visible: page.all.length === 0 && page.libraryLoaded
            width: column.width
            topPadding: 24
            text: Tr.t("Aucune playlist dans tes services liés pour l'instant.")
        }

        CardGrid {
            width: column.width
            cards: page.shown
            player: page.player
            router: page.router
        }
    }
}
