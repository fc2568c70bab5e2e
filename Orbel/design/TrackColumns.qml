import QtQuick

// The widths of a track table's flexible columns for a measured width W: what is left after
// the fixed 216 points (two 12-point paddings, number 32, duration 56, menu 40, four 16-point
// gaps) goes 1.4 parts to the title and 1 part to the album.
QtObject {
    property real width: 0
    readonly property real available: Math.max(0, width - 24 - 32 - 56 - 40 - 64)
    readonly property real title: available * 1.4 / 2.4
    readonly property real album: available / 2.4
}
