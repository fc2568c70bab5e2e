import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 200
    height: 200

    Component {
        id: buttonComponent
        PressStyle {
            property int clicks: 0
            onClicked: ++clicks
            contentItem: Rectangle { implicitWidth: 56; implicitHeight: 56; radius: 28; color: "black" }
        }
    }

    TestCase {
        name: "PressStyle"
        when: windowShown

        function test_only_the_left_button_presses_data() {
            return [
                { tag: "left", button: Qt.LeftButton, clicks: 1 },
                { tag: "right", button: Qt.RightButton, clicks: 0 },
                { tag: "middle", button: Qt.MiddleButton, clicks: 0 }
            ]
        }
        function test_only_the_left_button_presses(data) {
            const button = createTemporaryObject(buttonComponent, root, { x: 20, y: 20 })
            mouseClick(button, 28, 28, data.button)
            compare(button.clicks, data.clicks)
        }

        function test_label_shrinks_while_pressed() {
            const button = createTemporaryObject(buttonComponent, root, { x: 20, y: 20 })
            mousePress(button, 28, 28)
            tryCompare(button.contentItem, "scale", 0.95, 1000)
            mouseRelease(button, 28, 28)
            tryCompare(button.contentItem, "scale", 1, 1000)
            compare(button.clicks, 1)
        }
    }
}
