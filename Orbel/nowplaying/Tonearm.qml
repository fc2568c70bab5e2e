import QtQuick
import QtQuick.Window
import Orbel

// The tonearm: its image scaled so that the 1009-pixel arm spans 182 design units, its pivot put on
// the design point (290, 28) and turned about it by `angle`. A change of angle swings the arm on a
// spring, or jumps when the app's "reduceMotion" setting is on or the tip moves less than a point.
// Its shadow (black at 30 %, blurred by 5 points) turns with it and stays 4 points below it on
// screen whatever the angle; both are images made once, so a swing only turns them and a settled
// arm draws nothing new.
Item {
    id: arm
    property real angle: -90
    property real unit: 1               // points per design unit

    readonly property bool reduceMotion: Settings.reduceMotion
    readonly property real k: unit * 182 / 1009
    readonly property real pivotX: 1039 * k
    readonly property real pivotY: 390 * k
    // The angle drawn, following `angle`: `swing` takes its large changes on the spring, `drift`
    // its small ones at once. While a track plays, the position moves the arm four times a second
    // by a small fraction of a degree; swung on the spring, those steps would keep the arm moving
    // for good (a spring chasing a ramp never settles), and the arm and its shadow would be drawn
    // again at every frame. A step the tip covers in under a point is taken at once and looks the
    // same; a swing under way carries on towards the new angle.
    readonly property real shownAngle: swing + drift
    property real swing: -90
    property real drift: 0
    property real lastAngle: NaN
    // The angle the tip (182 design units from the pivot) covers a point in, in degrees.
    readonly property real creep: 180 / Math.PI / (182 * unit)

    function follow() {
        const step = angle - lastAngle
        lastAngle = angle
        if (Math.abs(step) < creep)
            drift += step
        else
            swing = angle - drift
    }
    onAngleChanged: follow()
    // Before the arm is complete its Behavior does not swing: it starts where it is told.
    Component.onCompleted: {
        swing = angle
        lastAngle = angle
    }

    // Off screen the arm jumps: the position moves it four times a second, and a hidden or
    // minimised window would still step the spring from a timer.
    readonly property bool onScreen: visible && Window.window !== null
                                     && Window.visibility !== Window.Hidden
                                     && Window.visibility !== Window.Minimized
    Behavior on swing {
        enabled: !arm.reduceMotion && arm.onScreen
        ResponseSpring { response: 1.3; dampingFraction: 0.9 }
    }

    x: 290 * unit - pivotX
    y: 28 * unit - pivotY
    width: 1224 * k
    height: 816 * k

    readonly property url imageSource: VinylStyle.image("tonearm")
    readonly property real shadowBlur: 5
    readonly property real shadowMargin: EffectImages.shadowMargin(shadowBlur)

    HeldImage {
        objectName: "tonearmShadow"
        x: -arm.shadowMargin
        y: -arm.shadowMargin
        width: arm.width + 2 * arm.shadowMargin
        height: arm.height + 2 * arm.shadowMargin
        picture: "tonearm"
        source: arm.width > 0 ? EffectImages.shadowOf(arm.imageSource, arm.width, arm.height, arm.shadowBlur,
                                                      Qt.rgba(0, 0, 0, 0.3)) : ""
        sourceSize: Qt.size(width, height)
        transform: [
            Rotation {
                origin.x: arm.pivotX + arm.shadowMargin
                origin.y: arm.pivotY + arm.shadowMargin
                angle: arm.shownAngle
            },
            Translate { y: 4 }
        ]
    }

    Item {
        anchors.fill: parent
        transform: Rotation {
            origin.x: arm.pivotX
            origin.y: arm.pivotY
            angle: arm.shownAngle
        }
        Image {
            id: image
            objectName: "tonearmImage"
            anchors.fill: parent
            source: arm.imageSource
            sourceSize: Qt.size(Math.max(1, Math.ceil(width * 2)), Math.max(1, Math.ceil(height * 2)))
            smooth: true
            mipmap: true
        }
        SymbolIcon {
            visible: image.status !== Image.Ready
            anchors.centerIn: parent
            size: Math.min(parent.width, parent.height)
            name: "line.diagonal"
            color: Theme.zinc500
        }
    }
}
