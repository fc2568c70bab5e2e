import QtQuick

// Where the page column's scroll view currently shows `item`: the top of the visible band in the
// item's own coordinates and the band's height. Long lists inside a page build only the rows in
// that band. Without a scroll view above the item, the whole item counts as visible.
QtObject {
    id: viewport
    property Item item

    // The nearest scroll view above the item (read through each parent, so a move re-binds).
    readonly property Item flickable: {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.contentItem !== undefined && p.contentY !== undefined && p.flickableDirection !== undefined)
                return p
        }
        return null
    }
    // The item's offset in the scroll view's content (every y on the way is a dependency).
    readonly property real offset: {
        if (!item || !flickable)
            return 0
        let y = 0
        for (let p = item; p && p !== flickable.contentItem; p = p.parent)
            y += p.y
        return y
    }
    readonly property bool scrolls: flickable !== null
    readonly property real visibleTop: scrolls ? flickable.contentY - offset : 0
    readonly property real visibleHeight: scrolls ? flickable.height : (item ? item.height : 0)
}
