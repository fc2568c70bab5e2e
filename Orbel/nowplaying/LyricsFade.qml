import QtQuick
import Qt5Compat.GraphicalEffects

// Full-screen lyrics fade out towards the column's top and bottom edges: fully visible from 22 %
// to 78 % of the height, transparent at both ends.
Item {
    id: fade
    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: fade.width
            height: fade.height
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.22; color: "black" }
                GradientStop { position: 0.78; color: "black" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
}
