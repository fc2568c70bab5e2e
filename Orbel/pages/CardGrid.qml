import QtQuick
import Orbel

// The library pages' grid of album and playlist tiles: as many columns of at least 170 points as
// fit, 20 points apart, rows 32 points apart, 24 points of room above. Only the rows in the
// page column's visible band are built.
Item {
    id: grid
    property var cards: []
    property var player: App.player
    property var router: App.router

    readonly property int columns: Math.max(1, Math.floor((width + 20) / (170 + 20)))
    readonly property real cardWidth: Math.max(0, (width - 20 * (columns - 1)) / columns)
    // A tile is its square cover and two lines of text.
    readonly property real cardHeight: cardWidth + 10 + titleMetrics.height + detailMetrics.height
    readonly property int rows: Math.ceil((cards ? cards.length : 0) / columns)
    readonly property alias view: cells

    implicitHeight: 24 + (rows > 0 ? rows * (cardHeight + 32) - 32 : 0)

    FontMetrics {
        id: titleMetrics
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
    }
    FontMetrics {
        id: detailMetrics
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }

    PageViewport {
        id: viewport
        item: grid
    }

    GridView {
        id: cells
        objectName: "cardGrid"
        readonly property real gridHeight: Math.max(0, grid.height - 24)
        x: 0
        y: 24 + Math.max(0, Math.min(viewport.visibleTop - 24, gridHeight - height))
        // The trailing gap of the last column falls outside the grid.
        width: grid.width + 20
        height: viewport.scrolls ? Math.min(viewport.visibleHeight, gridHeight) : gridHeight
        contentY: originY + y - 24
        interactive: false
        cellWidth: grid.cardWidth + 20
        cellHeight: grid.cardHeight + 32
        model: grid.cards
        delegate: Item {
            required property var modelData
            width: cells.cellWidth
            height: cells.cellHeight
            CardView {
                width: grid.cardWidth
                fill: true
                implicitWidth: grid.cardWidth
                card: parent.modelData
                player: grid.player
                router: grid.router
            }
        }
    }
}
