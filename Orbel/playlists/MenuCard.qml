import QtQuick
import Orbel

// The card every context menu is drawn on: the caller's rows stacked at its leading edge, 240
// points wide, on the surface colour inside a thin zinc border, with a soft shadow below. The
// card never scrolls: a caller that lists many items puts its own scroll view among the rows.
Item {
    id: card
    default property alias rows: column.data

    implicitWidth: 240
    implicitHeight: column.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight

    // Shadow: black at 14 %, radius 18, 8 down.
    RoundedShadow {
        anchors.fill: face
        radius: 16
        blur: 27
        offsetY: 8
        color: Qt.rgba(0, 0, 0, 0.14)
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.zinc200
    }

    Column {
        id: column
        x: 6
        y: 6
        width: card.width - 12
        spacing: 0
    }
}
