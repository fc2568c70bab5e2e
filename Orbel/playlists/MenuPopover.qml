import QtQuick
import QtQuick.Controls
import Orbel

// A context menu's popover: its content (a MenuCard) beside a rectangle of `host`, on the
// trailing side, or on the leading side when the window has no room there, centred on it and
// kept inside the window. With `point` the rectangle is that 1 × 1 point of the host; without,
// the host's whole bounds. Only the card shows: no frame, no dimming. Escape or a press outside
// closes it (`closed`); the press still reaches what it lands on, so a right-click elsewhere
// opens the next menu there. A press on the host button itself is left to the button, which
// closes the menu by toggling it.
Popup {
    id: popover
    property Item host
    property var point

    readonly property rect target: point !== undefined && point !== null
        ? Qt.rect(point.x, point.y, 1, 1)
        : Qt.rect(0, 0, host ? host.width : 0, host ? host.height : 0)
    // Room to the trailing side of the target, in window points.
    readonly property real room: {
        if (!host || !host.Window.window)
            return width
        const edge = host.mapToItem(null, target.x + target.width, 0).x
        return host.Window.window.width - edge
    }

    parent: host
    x: room >= width ? target.x + target.width : target.x - width
    y: target.y + target.height / 2 - height / 2
    padding: 8
    margins: 4
    modal: false
    dim: false
    focus: true
    closePolicy: point !== undefined && point !== null
        ? Popup.CloseOnEscape | Popup.CloseOnPressOutside
        : Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    background: null
    enter: null
    exit: null
}
