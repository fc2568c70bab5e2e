import QtQuick
import Orbel

// One setting: its title (or a view in its place) and description on the left, its control on
// the right, and optionally something below the main line.
Item {
    id: row
    property string title
    property string description
    // A view shown instead of the title text.
    property Component titleView
    // A view shown under the main line.
    property Component below
    default property alias control: controlHolder.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: Math.max(48, stack.implicitHeight + 22)

    Column {
        id: stack
        x: 16
        y: 11
        width: row.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(texts.implicitHeight, controlHolder.childrenRect.height)

            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - controlHolder.childrenRect.width - 24)
                spacing: 2
                Loader {
                    active: row.titleView !== null
                    visible: active
                    sourceComponent: row.titleView
                }
                Text {
                    visible: row.titleView === null
                    width: parent.width
                    text: row.title
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.zinc900
                }
                Text {
                    visible: row.description !== ""
                    width: parent.width
                    text: row.description
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.zinc500
                }
            }

            Item {
                id: controlHolder
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }

        Loader {
            width: parent.width
            active: row.below !== null
            visible: active
            sourceComponent: row.below
        }
    }
}
