import QtQuick
import QtQuick.Templates as T
import Orbel

// A bare one-line text field for a field drawn by its container (a search box): no frame of its
// own, the house typeface and colours, and the placeholder drawn while it is empty, which the
// template leaves to a style. A screen reader reads the placeholder as its name.
T.TextField {
    id: field
    padding: 0
    background: null
    placeholderTextColor: Theme.zinc400
    color: Theme.zinc900
    selectionColor: Qt.alpha(Theme.zinc[400], 0.5)
    selectedTextColor: Theme.zinc900
    font.family: Theme.fontFamily
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    Accessible.name: placeholderText

    Text {
        anchors.fill: parent
        visible: field.text.length === 0 && !field.preeditText
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
