import QtQuick
import QtQuick.Window

// The frameless window's own close, minimise and zoom buttons, at the top left where the
// system's would be (4 pt further right and 2 pt lower than their usual place), hidden in full
// screen. Only the three buttons take clicks.
Item {
    id: buttons
    property bool zoomEnabled: true
    readonly property var win: Window.window
    readonly property bool fullScreen: win ? win.visibility === Window.FullScreen : false

    width: 64
    height: 28
    visible: !fullScreen

    HoverHandler { id: groupHover }

    Row {
        x: 7 + 4
        y: 8 + 2
        spacing: 8

        Repeater {
            model: [
                { kind: "close", fill: "#FF5F57", edge: "#E0443E" },
                { kind: "minimise", fill: "#FEBC2E", edge: "#DEA123" },
                { kind: "zoom", fill: "#28C840", edge: "#1AAB29" }
            ]
            delegate: Rectangle {
                id: button
                required property var modelData
                readonly property bool usable: modelData.kind !== "zoom" || buttons.zoomEnabled
                objectName: "windowButton-" + modelData.kind
                width: 12
                height: 12
                radius: 6
                color: usable ? modelData.fill : "#D0D0D2"
                border.width: 0.5
                border.color: usable ? modelData.edge : "#BEBEC0"

                // The glyphs show while the pointer is over the group, as on the system's buttons.
                Canvas {
                    anchors.fill: parent
                    visible: groupHover.hovered && button.usable
                    onVisibleChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.strokeStyle = "rgba(0,0,0,0.55)"
                        ctx.fillStyle = "rgba(0,0,0,0.55)"
                        ctx.lineWidth = 1.2
                        ctx.beginPath()
                        if (button.modelData.kind === "close") {
                            ctx.moveTo(3.5, 3.5); ctx.lineTo(8.5, 8.5)
                            ctx.moveTo(8.5, 3.5); ctx.lineTo(3.5, 8.5)
                            ctx.stroke()
                        } else if (button.modelData.kind === "minimise") {
                            ctx.moveTo(3, 6); ctx.lineTo(9, 6)
                            ctx.stroke()
                        } else {
                            ctx.moveTo(3.5, 3.5); ctx.lineTo(7.5, 3.5); ctx.lineTo(3.5, 7.5); ctx.closePath()
                            ctx.moveTo(8.5, 8.5); ctx.lineTo(4.5, 8.5); ctx.lineTo(8.5, 4.5); ctx.closePath()
                            ctx.fill()
                        }
                    }
                }

                TapHandler {
                    enabled: button.usable
                    onTapped: {
                        if (!buttons.win)
                            return
                        if (button.modelData.kind === "close")
                            buttons.win.close()
                        else if (button.modelData.kind === "minimise")
                            buttons.win.showMinimized()
                        else if (buttons.win.visibility === Window.Maximized)
                            buttons.win.showNormal()
                        else
                            buttons.win.showMaximized()
                    }
                }
            }
        }
    }
}
