import QtQuick

// One of the buttons' symbols, drawn in `color` at `size` points.
Image {
    id: symbol
    property string name
    property color color: "black"
    property real size: 17

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * 2), Math.ceil(size * 2))
    source: name === "" ? "" : "image://widget/symbol/" + name + "/" + String(color).slice(1, 7)
    smooth: true
}
