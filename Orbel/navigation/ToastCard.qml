import QtQuick
import Qt5Compat.GraphicalEffects
import Orbel

// One toast: its icon, its message and, when it can be undone, an "Annuler" button above a bar
// that shrinks with the time left.
Item {
    id: card
    property var toast
    property var toaster
    readonly property bool undoable: toast ? toast.undoable : false

    implicitWidth: Math.max(220, row.implicitWidth + 32)
    implicitHeight: row.implicitHeight + 24 + (undoable ? 3 : 0)
    width: implicitWidth
    height: implicitHeight

    Accessible.role: Accessible.AlertMessage
    Accessible.name: toast ? toast.message : ""

    // Shadow: black at 14 %, radius 18, 8 down.
    RectangularGlow {
        anchors.fill: body
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        glowRadius: 9
        spread: 0
        cornerRadius: 16 + glowRadius
        color: Qt.rgba(0, 0, 0, 0.14)
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 16
        color: Theme.surface
        // Clipped to the rounded card, so the bar follows its bottom corners.
        layer.enabled: card.undoable
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: body.width
                height: body.height
                radius: 16
            }
        }

        // The countdown bar along the bottom edge, redrawn every frame while it shows.
        Rectangle {
            id: bar
            visible: card.undoable
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 3
            color: Qt.alpha(Theme.red, 0.85)
            width: 0
        }
        FrameAnimation {
            running: card.undoable && card.visible
            onTriggered: {
                const elapsed = (Date.now() - card.toast.startedAt.getTime()) / 1000
                bar.width = body.width * Math.max(0, 1 - elapsed / card.toast.duration)
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Theme.zinc200
    }

    Row {
        id: row
        anchors.centerIn: parent
        anchors.verticalCenterOffset: card.undoable ? -1.5 : 0
        spacing: 10

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Image {
                id: glyph
                anchors.fill: parent
                source: card.toast ? "qrc:/icons/toast/" + card.toast.symbol + ".svg" : ""
                sourceSize: Qt.size(32, 32)
                visible: false
            }
            ColorOverlay {
                anchors.fill: parent
                source: glyph
                color: card.undoable ? Theme.red : "#22C55E"
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: card.toast ? card.toast.message : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.zinc900
            maximumLineCount: 2
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 420)
        }
        Item {
            visible: card.undoable
            width: undo.width + 4
            height: undo.height
            anchors.verticalCenter: parent.verticalCenter
            OutlinePillStyle {
                id: undo
                objectName: "toastUndo"
                x: 4
                text: Tr.t("Annuler")
                pillHeight: 26
                round: false
                foreground: Theme.zinc900
                onClicked: if (card.toaster && card.toast) card.toaster.undo(card.toast.id)
            }
        }
    }
}
