import QtQuick
import Orbel

// The logo, wiped in from the left over 1.4 s the first time it shows (at once when either
// reduce-motion setting is on).
Item {
    id: logo
    property real logoHeight: 36
    property bool drawn: false
    readonly property real aspect: 2395 / 1117

    implicitHeight: logoHeight
    implicitWidth: logoHeight * aspect

    Accessible.role: Accessible.Graphic
    Accessible.name: "Orbel"

    Item {
        id: mask
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * reveal
        clip: true
        property real reveal: logo.drawn ? 1 : 0.001
        Behavior on reveal {
            id: wipe
            NumberAnimation {
                duration: 1400
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.45, 0, 0.25, 1, 1, 1]
            }
        }

        SVGShape {
            width: logo.width
            height: logo.height
            viewBox: Qt.size(2395, 1117)
            source: "qrc:/logo/orbel-logo.path"
            color: Theme.zinc900
        }
    }

    Component.onCompleted: {
        if (Theme.reduceMotion) {
            wipe.enabled = false
            drawn = true
            wipe.enabled = true
        } else {
            drawn = true
        }
    }
}
