import QtQuick
import Orbel

// A rounded card of setting rows with a hairline between rows (none after the last); a danger
// card is drawn in the warning colours.
Rectangle {
    id: card
    property bool danger: false
    default property alias rows: column.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: column.implicitHeight
    radius: 12
    color: danger ? Theme.dangerSurface : Theme.canvas

    // The rows on show, top to bottom. A Repeater that makes rows is itself a child without height
    // (and `instanceof Repeater` does not recognise it here), so it is left out by its height.
    readonly property var shownRows: {
        const list = []
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child.visible && child.height > 0)
                list.push(child)
        }
        return list.sort((a, b) => a.y - b.y)
    }

    Column {
        id: column
        width: card.width
        // Each separator sits in the 1-point gap after its row.
        spacing: 1
    }

    Repeater {
        model: Math.max(0, card.shownRows.length - 1)
        Rectangle {
            required property int index
            readonly property Item above: card.shownRows[index]
            x: 16
            y: above ? above.y + above.height : 0
            width: card.width - 16
            height: 1
            color: card.danger ? Qt.alpha(Theme.dangerBorder, 0.6) : Theme.zinc200
        }
    }
}
