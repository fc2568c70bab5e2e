import QtQuick
import Orbel

// The shadow under a cassette filling its square: the outline of its image, blurred, black at
// 45 %, 16 points down. Made once per size; it never turns.
Item {
    id: shade
    property var vinyl                 // a cassette style

    readonly property real s: vinyl && vinyl.r > 0 ? width / (2 * vinyl.r) : 0
    readonly property real blur: 22
    readonly property real margin: EffectImages.shadowMargin(blur)

    HeldImage {
        objectName: "cassetteShadow"
        readonly property real shellWidth: shade.vinyl.width * shade.s
        readonly property real shellHeight: shade.vinyl.height * shade.s
        x: shade.s * (shade.vinyl.r - shade.vinyl.x) - shade.margin
        y: shade.s * (shade.vinyl.r - shade.vinyl.y) - shade.margin + 16
        width: shellWidth + 2 * shade.margin
        height: shellHeight + 2 * shade.margin
        picture: shade.vinyl.file
        source: shellWidth > 0 ? EffectImages.shadowOf(VinylStyle.image(shade.vinyl.file), shellWidth, shellHeight,
                                                       shade.blur, Qt.rgba(0, 0, 0, 0.45)) : ""
        sourceSize: Qt.size(width, height)
    }
}
