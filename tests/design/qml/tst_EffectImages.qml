import QtQuick
import QtTest
import Orbel

// Effect images as views use them: the singleton's addresses load through the engine, at the
// pixel size the view asks for, and the shadow component frames its shape.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: imageComponent
        Image {
            asynchronous: true
        }
    }
    Component {
        id: shadowComponent
        Rectangle {
            radius: 16
            RoundedShadow {
                anchors.fill: parent
                radius: 16
                blur: 18
                offsetY: 8
            }
        }
    }

    TestCase {
        name: "EffectImages"
        when: windowShown

        function test_rounded_image_is_made_at_the_size_asked() {
            const image = createTemporaryObject(imageComponent, root, {
                source: EffectImages.rounded("qrc:/hero/550.jpg", 80, 60, 12),
                sourceSize: Qt.size(80, 60)
            })
            tryCompare(image, "status", Image.Ready, 5000)
            compare(image.implicitWidth, 80)
            compare(image.implicitHeight, 60)
        }

        function test_refused_source_gives_no_address() {
            compare(EffectImages.rounded("file:///etc/hostname", 80, 60, 12).toString(), "")
            compare(EffectImages.blurred("", 80, 60, 12).toString(), "")
        }

        function test_shadow_frames_its_shape_data() {
            return [
                { tag: "a card: the nine-patch stretches", width: 240, height: 160, border: true },
                { tag: "a small pill: an image of its own", width: 60, height: 30, border: false }
            ]
        }
        function test_shadow_frames_its_shape(data) {
            const shape = createTemporaryObject(shadowComponent, root, { width: data.width, height: data.height })
            const shadow = shape.children[0]
            const image = findChild(shape, "shadowImage")
            tryCompare(image, "status", BorderImage.Ready, 5000)
            compare(shadow.stretches, data.border)
            compare(image.x, -shadow.margin)
            compare(image.y, 8 - shadow.margin)
            compare(image.width, data.width + 2 * shadow.margin)
            compare(image.border.left > 0, data.border)
        }
    }
}
