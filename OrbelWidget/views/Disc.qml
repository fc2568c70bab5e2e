import QtQuick
import Qt5Compat.GraphicalEffects

// The record: the cover as the label of the style's vinyl picture, or as the whole record (with
// grooves) for the style without a picture. A new `turn` while `spins` turns the face a quarter
// turn into its `angle` in one second, so entries a second apart turn the record steadily; with
// `spins` false the face is simply set. The sheen and the shadow do not turn.
Item {
    id: disc
    property var record       // {width, height, x, y, r, label}, or undefined
    property string vinyl     // the picture's URL, "" when none
    property string cover
    property real angle: 0
    property var turn         // a number while playing, undefined when still
    property bool spins: false

    readonly property real s: width
    readonly property real labelFraction: record ? record.label : 0
    property var shownTurn

    function place() {
        if (turn !== undefined && turn !== shownTurn && spins) {
            turning.stop()
            turning.from = angle - 90
            turning.to = angle
            turning.start()
        } else if (!turning.running || turn === undefined) {
            turning.stop()
            face.rotation = angle
        }
        shownTurn = turn
    }
    onTurnChanged: Qt.callLater(place)
    onAngleChanged: Qt.callLater(place)
    Component.onCompleted: place()

    NumberAnimation {
        id: turning
        objectName: "turning"
        target: face
        property: "rotation"
        duration: 1000
        easing.type: Easing.Linear
    }

    Rectangle {
        id: shadowShape
        anchors.fill: parent
        radius: width / 2
        color: "black"
        visible: false
    }
    DropShadow {
        anchors.fill: parent
        source: shadowShape
        color: Qt.rgba(0, 0, 0, 0.35)
        radius: 10
        samples: 21
        horizontalOffset: 0
        verticalOffset: 6
    }

    Item {
        id: face
        objectName: "face"
        anchors.fill: parent
        layer.enabled: true
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: face.width; height: face.height; radius: width / 2 }
        }

        // With a record: the label, then the picture over it (its centre is transparent).
        Item {
            objectName: "label"
            visible: !!disc.record
            x: (1 - disc.labelFraction) * disc.s / 2
            y: x
            width: disc.s * disc.labelFraction
            height: width
            layer.enabled: visible
            layer.effect: OpacityMask {
                maskSource: Rectangle { width: disc.s * disc.labelFraction; height: width; radius: width / 2 }
            }
            Artwork { anchors.fill: parent; cover: disc.cover }
        }
        Image {
            id: vinylImage
            objectName: "vinylImage"
            readonly property real k: disc.record ? disc.s / (2 * disc.record.r) : 0
            visible: !!disc.record && disc.vinyl !== "" && status === Image.Ready
            source: disc.record ? disc.vinyl : ""
            x: disc.record ? (disc.record.r - disc.record.x) * k : 0
            y: disc.record ? (disc.record.r - disc.record.y) * k : 0
            width: disc.record ? disc.record.width * k : 0
            height: disc.record ? disc.record.height * k : 0
            fillMode: Image.Stretch
            smooth: true
        }
        // A record whose picture is missing: a near-black ring from the rim to the label.
        Rectangle {
            objectName: "ring"
            visible: !!disc.record && !vinylImage.visible
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: (1 - disc.labelFraction) * disc.s / 2
            border.color: Qt.rgba(0.08, 0.08, 0.08, 1)
        }

        // Without a record: the cover is the record, with seven grooves.
        Artwork {
            objectName: "wholeCover"
            visible: !disc.record
            anchors.fill: parent
            cover: disc.cover
        }
        Repeater {
            model: disc.record ? 0 : 7
            Rectangle {
                required property int index
                readonly property real inset: 0.055 * disc.s * (index + 1)
                objectName: "groove" + (index + 1)
                x: inset
                y: inset
                width: disc.s - 2 * inset
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 0.6
                border.color: Qt.rgba(0, 0, 0, 0.16)
            }
        }

        Rectangle {
            objectName: "hole"
            x: 0.4825 * disc.s
            y: x
            width: 0.035 * disc.s
            height: width
            radius: width / 2
            color: Qt.rgba(0.92, 0.92, 0.92, 1)
        }
    }

    // Two faint fixed highlights, at 95° and 275°.
    Rectangle {
        id: sheenMask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    ConicalGradient {
        anchors.fill: parent
        source: sheenMask
        angle: 35
        gradient: Gradient {
            GradientStop { position: 0 / 6; color: "transparent" }
            GradientStop { position: 1 / 6; color: Qt.rgba(1, 1, 1, 0.09) }
            GradientStop { position: 2 / 6; color: "transparent" }
            GradientStop { position: 3 / 6; color: "transparent" }
            GradientStop { position: 4 / 6; color: Qt.rgba(1, 1, 1, 0.09) }
            GradientStop { position: 5 / 6; color: "transparent" }
            GradientStop { position: 6 / 6; color: "transparent" }
        }
    }
}
