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

    // The scrolling page column, found among the ancestors; without one every row is built.
    property Flickable viewport: null
    Component.onCompleted: {
        for (let item = page.parent; item; item = item.parent) {
            if (item instanceof Flickable) {
                viewport = item
                break
            }
        }
    }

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

        Item {
            width: column.width
            visible: artists.count === 0 && !!page.session && page.session.libraryLoaded
            height: visible ? 32 + empty.height : 0
            Notice {
                id: empty
                objectName: "emptyNotice"
                y: 32
                width: parent.width
                text: Tr.t("Aucun artiste pour l'instant.")
            }
        }

        Item {
            id: grid
            objectName: "artistGrid"
            width: column.width
            height: 32 + (page.rows > 0 ? page.rows * page.tileHeight + (page.rows - 1) * 32 : 0)

            // The part of the grid in view, with a screen's margin on either side.
            readonly property var shown: {
                const vp = page.viewport
                if (!vp)
                    return { top: 0, bottom: height }
                vp.contentY; vp.height; grid.y   // follow scrolling and resizing
                const top = grid.mapFromItem(vp.contentItem, 0, vp.contentY).y
                return { top: top - vp.height, bottom: top + 2 * vp.height }
            }

            Repeater {
                model: page.rows
                Loader {
                    id: rowLoader
                    required property int index
                    readonly property real rowTop: 32 + index * (page.tileHeight + 32)
                    y: rowTop
                    width: grid.width
                    height: page.tileHeight
                    active: rowTop < grid.shown.bottom && rowTop + page.tileHeight > grid.shown.top
                    sourceComponent: Row {
                        spacing: 20
                        Repeater {
                            model: Math.max(0, Math.min(page.columns, artists.count - rowLoader.index * page.columns))
                            ArtistTile {
                                required property int index
                                readonly property var entry: artists.get(rowLoader.index * page.columns + index)
                                width: page.tileWidth
                                name: entry.name
                                artwork: entry.artwork
                                counts: entry.counts
                                onClicked: if (page.router) page.router.navigate(page.router.artist(name))
                            }
                        }
                    }
                }
            }
        }
    }
}
