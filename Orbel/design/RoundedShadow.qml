import QtQuick
import Orbel

// The soft shadow of a rounded rectangle, from an image prepared once (EffectImages): laid under
// the shape with the shape's geometry (`anchors.fill: shape`, or as the shape's child at z -1),
// it reaches past it by its blur and spread and moves by its offset. Large shapes stretch one
// small nine-patch; circles and small pills take an image of their own size.
Item {
    id: shadow
    // The shape's corner radius; half its shorter side or more makes a circle or a capsule.
    property real radius: 0
    // The blur's reach in points, as DropShadow's radius.
    property real blur: 0
    property real spread: 0
    property real offsetX: 0
    property real offsetY: 0
    property color color: Qt.rgba(0, 0, 0, 0.25)

    readonly property int margin: EffectImages.boxShadowMargin(blur, spread)
    readonly property bool stretches: EffectImages.boxShadowStretches(width, height, radius, blur, spread)
    readonly property int border: stretches ? EffectImages.boxShadowBorder(radius, blur, spread) : 0

    BorderImage {
        objectName: "shadowImage"
        x: shadow.offsetX - shadow.margin
        y: shadow.offsetY - shadow.margin
        width: shadow.width + 2 * shadow.margin
        height: shadow.height + 2 * shadow.margin
        visible: shadow.width > 0 && shadow.height > 0
        source: !visible ? ""
              : shadow.stretches ? EffectImages.boxShadow(shadow.radius, shadow.blur, shadow.spread, shadow.color)
              : EffectImages.boxShadowSized(shadow.width, shadow.height, shadow.radius, shadow.blur, shadow.spread,
                                            shadow.color)
        border.left: shadow.border
        border.top: shadow.border
        border.right: shadow.border
        border.bottom: shadow.border
    }
}
