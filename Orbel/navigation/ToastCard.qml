import QtQuick
import Orbel

// One toast: its icon, its message and, when it can be undone, an "Annuler" button above a bar
// that shrinks with the time left.
Item {
    id: card
    objectName: "toastCard"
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
    RoundedShadow {
        anchors.fill: body
        radius: 16
        blur: 27
        offsetY: 8
        color: Qt.rgba(0, 0, 0, 0.14)
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 16
        color: Theme.surface

        // The countdown bar along the bottom edge, redrawn every frame while it shows. It is the
        // bottom strip of a card-shaped red shape, so it follows the card's rounded corners.
        Item {
            id: bar
            visible: card.undoable
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 3
            width: 0
            clip: true
            Rectangle {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: body.width
                height: body.height
                radius: body.radius
                color: Qt.alpha(Theme.red, 0.85)
            }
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

    // The whole card takes the presses that land on it and does nothing with them: they never
    // reach the page beneath. "Annuler" lies above and takes its own.
    MouseArea {
        objectName: "toastShield"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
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
                source: card.toast ? EffectImages.tinted("qrc:/icons/toast/" + card.toast.symbol + ".svg", 16, 16,
                                                         card.undoable ? Theme.red : "#22C55E") : ""
                sourceSize: Qt.size(16, 16)
            }
        }
        Text {
            objectName: "toastMessage"
            anchors.verticalCenter: parent.verticalCenter
            text: card.toast ? card.toast.message : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.zinc900
            // At most two lines; a longer message ends with an ellipsis.
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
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
                // The press itself undoes: a card may slide under a held pointer while another
                // toast comes or goes, and the release would then miss it. The click that
                // follows (or a key, or a screen reader's press alone) finds the toast gone and
                // changes nothing.
                onPressed: undoToast()
                onClicked: undoToast()
                function undoToast() {
                    if (card.toaster && card.toast)
                        card.toaster.undo(card.toast.id)
                }
            }
        }
    }
}
