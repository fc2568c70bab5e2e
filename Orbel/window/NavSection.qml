import QtQuick
import Orbel

// A titled group of sidebar rows that folds away on a click of its title. It starts unfolded and
// forgets its fold when it is built again. The fold (the rows fading, the chevron turning) always
// animates, whatever the reduce-motion settings say. The rows exist only while unfolded.
Column {
    id: section
    property string title            // shown in capitals, as given (the caller translates it)
    property Component content       // builds the rows
    property bool open: true

    spacing: 2
    topPadding: 8

    PlainPointerStyle {
        id: header
        objectName: "sectionHeader"
        width: section.width
        height: 28
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: section.title
        onClicked: section.open = !section.open

        contentItem: Item {
            Text {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - chevron.width - 8
                // The default Unicode mapping, whatever the language: accents stay.
                text: section.title.toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.66
                color: Theme.zinc500
                Accessible.ignored: true
            }
            SymbolIcon {
                id: chevron
                objectName: "sectionChevron"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 10
                color: Theme.zinc500
                rotation: section.open ? 0 : -90
                Behavior on rotation { NumberAnimation { duration: 220; easing.type: Easing.OutQuad } }
            }
        }
    }

    Item {
        id: body
        width: section.width
        clip: true
        // Folding shrinks the space the rows take and fades them together.
        property real unfolded: section.open ? 1 : 0
        Behavior on unfolded { NumberAnimation { duration: 220; easing.type: Easing.OutQuad } }
        height: rows.item ? rows.item.implicitHeight * unfolded : 0
        visible: unfolded > 0

        Loader {
            id: rows
            objectName: "sectionRows"
            width: parent.width
            active: section.open || body.unfolded > 0
            sourceComponent: section.content
            opacity: body.unfolded
        }
    }
}
