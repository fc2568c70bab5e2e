import QtQuick
import Orbel

// A system symbol drawn in one colour, `size` points square.
Image {
    id: icon
    property string name
    property color color: Theme.zinc900
    property real size: 13

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * 2), Math.ceil(size * 2))
    // Drawn only while it shows: a stand-in for an image that may never be missing costs nothing.
    source: name !== "" && visible ? SymbolIcons.url(name, color) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
}
