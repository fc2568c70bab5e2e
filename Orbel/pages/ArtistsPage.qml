import QtQuick
import Orbel

// Every artist of the user's library as a grid of round portraits, the most present first; a
// tile opens the artist's page. Columns are at least 130 wide, 20 apart. The page does not
// scroll itself, so the grid builds only the rows that the page column shows (and one screen
// around them); an empty library says so once it has been loaded.
Item {
    id: page
    property var session: App.session
    property var router: App.router

    readonly property int columns: Math.max(1, Math.floor((width + 20) / (130 + 20)))
    readonly property real tileWidth: (width - (columns - 1) * 20) / columns
    readonly property real tileHeight: tileWidth + 12 + 17 + 16
    readonly property int rows: Math.ceil(artists.count / columns)

    implicitWidth: 800
    implicitHeight: column.implicitHeight

    ArtistsModel {
        id: artists
        objectName: "artistsModel"
        session: page.session
    }

    Column {
        id: column
        width: page.width

        PageHeader {
            width: column.width
            topPadding: 8
            title: Tr.t("Artistes")
            lead: Tr.t("Les artistes de ta bibliothèque, les plus présents d'abord.")
        }

        PageNotice {
            objectName: "emptyNotice"
            width: column.width
            topPadding: 32
            visible: artists.count === 0 && !!page.session && page.session.libraryLoaded
            text: Tr.t("Aucun artiste pour l'instant.")
        }

        Item {
            id: grid
            objectName: "artistGrid"
            width: column.width
            height: 32 + (page.rows > 0 ? page.rows * page.tileHeight + (page.rows - 1) * 32 : 0)

            // The part of the grid in view, with a screen's margin on either side.
            PageViewport {
                id: viewport
                item: grid
            }
            readonly property real shownTop: viewport.visibleTop - viewport.visibleHeight
            readonly property real shownBottom: viewport.visibleTop + 2 * viewport.visibleHeight

            Repeater {
                model: page.rows
                Loader {
                    id: rowLoader
                    required property int index
                    readonly property real rowTop: 32 + index * (page.tileHeight + 32)
                    y: rowTop
                    width: grid.width
                    height: page.tileHeight
                    active: rowTop < grid.shownBottom && rowTop + page.tileHeight > grid.shownTop
                    sourceComponent: Row {
                        spacing: 20
                        Repeater {
                            model: Math.max(0, Math.min(page.columns, artists.count - rowLoader.index * page.columns))
                            ArtistTile {
                                objectName: "artistTile"
                                required property int index
                                // Read again at every change of the library, whatever it moved.
                                readonly property var entry: artists.revision,
                                    artists.get(rowLoader.index * page.columns + index)
                                width: page.tileWidth
                                // A tile past the new end of a shrunk library reads nothing
                                // for the moment before the repeater drops it.
                                name: entry?.name ?? ""
                                artwork: entry?.artwork ?? ""
                                counts: entry?.counts ?? ""
                                onClicked: if (page.router) page.router.navigate(page.router.artist(name))
                            }
                        }
                    }
                }
            }
        }
    }
}
