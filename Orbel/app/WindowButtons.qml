import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Orbel

// The frameless window's own close, minimise and zoom buttons, at the top left where the
// system's would be (4 pt further right and 2 pt lower than their usual place), hidden in full
// screen. Only the three buttons take clicks. A screen reader finds them as buttons named
// "Fermer", "Réduire" and "Agrandir", and its press acts as a click.
Item {
    id: buttons
    objectName: "windowButtons"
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
                { kind: "close", title: "Fermer", fill: "#FF5F57", edge: "#E0443E" },
                { kind: "minimise", title: "Réduire", fill: "#FEBC2E", edge: "#DEA123" },
                { kind: "zoom", title: "Agrandir", fill: "#28C840", edge: "#1AAB29" }
            ]
            delegate: T.AbstractButton {
                id: button
                required property var modelData
                readonly property bool usable: modelData.kind !== "zoom" || buttons.zoomEnabled
                objectName: "windowButton-" + modelData.kind
                width: 12
                height: 12
                enabled: usable
                focusPolicy: Qt.NoFocus
                hoverEnabled: false   // the group's hover shows the glyphs
                Accessible.role: Accessible.Button
                Accessible.name: Tr.t(modelData.title)
                // A screen reader's press acts as a click, and only where a click would: not while the
                // buttons are hidden, nor while a modal pop-up covers them.
                Accessible.onPressAction: if (PointerReach.reaches(button)) button.clicked()
                onClicked: buttons.act(modelData.kind)

                background: Rectangle {
                    radius: 6
                    color: button.usable ? button.modelData.fill : "#D0D0D2"
                    border.width: 0.5
                    border.color: button.usable ? button.modelData.edge : "#BEBEC0"
                }

                // The glyphs show while the pointer is over the group, as on the system's buttons.
                contentItem: Canvas {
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
            }
        }
    }

    function act(kind) {
        if (!win)
            return
        if (kind === "close")
            win.close()
        else if (kind === "minimise")
            win.showMinimized()
        else if (win.visibility === Window.Maximized)
            win.showNormal()
        else
            win.showMaximized()
    }
}
