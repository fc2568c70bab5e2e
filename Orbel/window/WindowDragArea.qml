import QtQuick
import QtQuick.Window

// A stretch of the window's title strip (its top 28 points, unless given another height) that
// moves the window: a drag that starts here hands the move to the window manager, once per press. Lay it beneath the controls
// that share the strip: each of them then takes its own clicks over its whole shape, and only a
// press that no control took reaches the area, which keeps it from what lies further below (a page
// that would scroll under the head bar).
//
// A mouse area, not a drag handler: a handler also gets the presses that a control above it took,
// and its grab then spoils that control's click.
MouseArea {
    id: area
    objectName: "windowDragArea"
    implicitHeight: 28
    acceptedButtons: Qt.LeftButton
    // How many moves the area has asked of the window manager.
    property int movesAsked: 0
    property point pressedAt
    property bool asked: false

    onPressed: mouse => {
        pressedAt = Qt.point(mouse.x, mouse.y)
        asked = false
    }
    onPositionChanged: mouse => {
        const window = area.Window.window
        if (asked || !window
                || Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) < Qt.styleHints.startDragDistance)
            return
        asked = true
        movesAsked += 1
        window.startSystemMove()
    }
}
