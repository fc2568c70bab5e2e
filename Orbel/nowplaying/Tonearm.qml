import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Orbel

// The tonearm: its image scaled so that the 1009-pixel arm spans 182 design units, its pivot put on
// the design point (290, 28) and turned about it by `angle`. A change of angle swings the arm on a
// spring, or jumps when the app's "reduceMotion" setting is on. Its shadow stays below it on screen
// whatever the angle.
Item {
    id: arm
    property real angle: -90
    property real unit: 1               // points per design unit

    readonly property bool reduceMotion: Settings.reduceMotion
    readonly property real k: unit * 182 / 1009
    readonly property real pivotX: 1039 * k
    readonly property real pivotY: 390 * k
    // The angle drawn, following `angle`.
    property real shownAngle: angle

    // Off screen the arm jumps: the position moves it four times a second, and a hidden or
    // minimised window would still step the spring from a timer.
    readonly property bool onScreen: visible && Window.window !== null
                                     && Window.visibility !== Window.Hidden
                                     && Window.visibility !== Window.Minimized
    Behavior on shownAngle {
        enabled: !arm.reduceMotion && arm.onScreen
        ResponseSpring { response: 1.3; dampingFraction: 0.9 }
    }

    x: 290 * unit - pivotX
    y: 28 * unit - pivotY
    width: 1224 * k
    height: 816 * k

    Item {
        id: drawn
        anchors.fill: parent
        visible: false
        Image {
            id: image
            objectName: "tonearmImage"
            anchors.fill: parent
            source: VinylStyle.image("tonearm")
            sourceSize: Qt.size(Math.max(1, Math.ceil(width * 2)), Math.max(1, Math.ceil(height * 2)))
            smooth: true
            mipmap: true
        }
        SymbolIcon {
            visible: image.status !== Image.Ready
            anchors.fill: parent
            size: Math.min(width, height)
            name: "line.diagonal"
            color: Theme.zinc500
        }
    }

    // The blurred silhouette is made once; only its placement follows the angle, with the offset
    // (0, 4) on screen turned back into the arm's own axes.
    DropShadow {
        anchors.fill: parent
        source: drawn
        cached: true
        transparentBorder: true
        radius: 6
        samples: 13
        color: Qt.rgba(0, 0, 0, 0.3)
        horizontalOffset: 4 * Math.sin(arm.shownAngle * Math.PI / 180)
        verticalOffset: 4 * Math.cos(arm.shownAngle * Math.PI / 180)
        transform: Rotation {
            origin.x: arm.pivotX
            origin.y: arm.pivotY
            angle: arm.shownAngle
        }
    }
}
