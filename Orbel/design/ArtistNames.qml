import QtQuick
import Orbel

// An artist credit as a row of names, each a link to that artist's page, with an optional text
// after the last name. One line high. In a row too narrow, the trailing text gives up its room
// (elided) first; then the name that crosses the edge is cut with an ellipsis and the names after
// it are left out. When not even the ellipsis fits after a separator, that name is left out and
// the one before it takes the ellipsis.
Item {
    id: names
    property string artist
    property string then
    property font font
    property color color: Theme.zinc500
    property var router: App.router

    readonly property var list: Format.artistNames(artist)

    // The width of every name and separator, uncut.
    readonly property real namesWidth: {
        let total = 0
        for (let i = 0; i < list.length; ++i)
            total += (i > 0 ? metrics.advanceWidth(", ") : 0) + Math.ceil(metrics.advanceWidth(list[i]))
        return total
    }
    // What each name gets in the row's width: `shown` (whether it is in the row) and `cutTo` (the
    // width it is cut to, or -1 when whole); `rest` is the room left after the names.
    readonly property var cut: {
        const separator = metrics.advanceWidth(", ")
        const dots = metrics.advanceWidth("…")
        const shown = []
        const cutTo = []
        let x = 0
        let full = false
        for (let i = 0; i < list.length; ++i) {
            const gap = i > 0 ? separator : 0
            const own = Math.ceil(metrics.advanceWidth(list[i]))
            if (full) {
                shown.push(false)
                cutTo.push(-1)
            } else if (x + gap + own <= width) {
                shown.push(true)
                cutTo.push(-1)
                x += gap + own
            } else if (i === 0 || width - x - gap >= dots) {
                shown.push(true)
                cutTo.push(Math.max(0, width - x - gap))
                x = width
                full = true
            } else {
                // No room after the separator: the name before ends the row, cut.
                shown.push(false)
                cutTo.push(-1)
                const before = Math.ceil(metrics.advanceWidth(list[i - 1]))
                cutTo[i - 1] = Math.max(0, Math.min(before - 1, width - (x - before)))
                x = width
                full = true
            }
        }
        return { shown: shown, cutTo: cutTo, rest: Math.max(0, width - x) }
    }

    implicitWidth: namesWidth + (trailing.visible ? trailing.implicitWidth : 0)
    implicitHeight: Math.max(namesRow.implicitHeight, trailing.implicitHeight)
    clip: namesRow.implicitWidth > width

    function openArtist(name) {
        if (router)
            router.navigate(router.artist(name))
    }

    FontMetrics {
        id: metrics
        font.family: names.font.family
        font.pixelSize: names.font.pixelSize
        font.weight: names.font.weight
    }

    Row {
        id: row
        Row {
            id: namesRow
            Repeater {
                model: names.list
                Row {
                    required property int index
                    required property string modelData
                    readonly property real cutTo: names.cut.cutTo[index] ?? -1
                    visible: names.cut.shown[index] ?? true
                    Text {
                        visible: index > 0
                        text: ", "
                        font: names.font
                        color: names.color
                    }
                    ArtistLink {
                        width: parent.cutTo >= 0 ? parent.cutTo : implicitWidth
                        name: modelData
                        nameFont: names.font
                        color: names.color
                        onOpen: names.openArtist(modelData)
                    }
                }
            }
        }
        Text {
            id: trailing
            visible: names.then !== ""
            width: Math.min(implicitWidth, names.cut.rest)
            elide: Text.ElideRight
            text: names.then
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: names.font
            color: names.color
        }
    }
}
