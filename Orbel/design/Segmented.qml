import QtQuick
import Orbel

// A row of choices with a pill under the selected one that glides when the selection moves.
// Pressing a segment reports its value through `select`; the owner changes `selection`.
// A choice is { value, label, icon (symbol name, optional), provider (wire value, optional) }.
Item {
    id: control
    property var choices: []
    property var selection
    signal select(var value)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight

    readonly property int selectedIndex: {
        for (let i = 0; i < choices.length; ++i)
            if (choices[i].value === selection)
                return i
        return -1
    }

    // Drawn at its ideal size even when a layout makes the control wider.
    Rectangle {
        width: row.implicitWidth + 4
        height: row.implicitHeight + 4
        radius: 8
        color: Qt.alpha(Theme.zinc[200], 0.6)
    }

    Rectangle {
        id: pill
        objectName: "pill"
        // The selected segment hands itself to the pill when it is made and when it becomes
        // selected: Repeater.itemAt() notifies nothing, and while a page is made asynchronously
        // the segments come after the count.
        property Item target: null
        // Only a change of selection glides the pill; where it first appears, and the segments'
        // own layout, place it at once.
        property bool glide: false
        visible: target !== null && control.selectedIndex >= 0
        x: target ? row.x + target.x : 0
        y: row.y
        width: target ? target.width : 0
        height: 26
        radius: 6
        color: Theme.surface
        RoundedShadow {
            z: -1
            anchors.fill: parent
            radius: pill.radius
            blur: 1
            offsetY: 0.5
            color: Qt.rgba(0, 0, 0, 0.12)
        }
        Behavior on x {
            enabled: !Theme.systemReduceMotion && pill.visible && pill.glide
            SpringAnimation { spring: 5; damping: 0.45; epsilon: 0.2 }
        }
        Behavior on width {
            enabled: !Theme.systemReduceMotion && pill.visible && pill.glide
            SpringAnimation { spring: 5; damping: 0.45; epsilon: 0.2 }
        }
    }

    Row {
        id: row
        x: 2
        y: 2
        spacing: 2
        Repeater {
            id: repeater
            model: control.choices
            PlainPointerStyle {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: index === control.selectedIndex
                readonly property color ink: selected ? Theme.zinc900 : Theme.zinc500
                onSelectedChanged: {
                    if (!selected)
                        return
                    pill.glide = pill.visible
                    pill.target = segment
                }
                Component.onCompleted: if (selected) pill.target = segment
                onClicked: control.select(modelData.value)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected

                contentItem: Item {
                    implicitWidth: label.implicitWidth + 22
                    implicitHeight: 26
                    Row {
                        id: label
                        anchors.centerIn: parent
                        spacing: 6
                        ServiceLogo {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !!segment.modelData.provider
                            provider: segment.modelData.provider || ""
                            size: 13
                        }
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !segment.modelData.provider && !!segment.modelData.icon
                            name: !segment.modelData.provider && segment.modelData.icon ? segment.modelData.icon : ""
                            size: 12
                            color: segment.ink
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: segment.ink
                        }
                    }
                }
            }
        }
    }
}
