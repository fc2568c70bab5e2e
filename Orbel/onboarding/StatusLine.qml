import QtQuick
import Orbel

// What the run started last is doing, in one line: shimmering while it works, with a check badge
// once connected, in red when it failed. A new provider, kind or text replaces the line: the new
// one comes down from the top as it fades in, the old one leaves downwards as it fades out. A line
// longer than the width is set a little smaller so that it shows whole.
Item {
    id: line
    property string provider
    property string kind          // "working", "done" or "error"
    property string text
    readonly property string identity: provider + "-" + kind + "-" + text
    property Item current: null

    implicitHeight: Math.max(28, current ? current.implicitHeight : 0)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    function replace() {
        const old = current
        current = part.createObject(line, { kind: kind, text: text, objectName: "statusLine-" + kind })
        if (!old)
            return
        motion.createObject(line, { target: current, fromY: -14, toY: 0, fromOpacity: 0, toOpacity: 1 }).start()
        motion.createObject(line, { target: old, fromY: 0, toY: 14, fromOpacity: 1, toOpacity: 0, ends: true }).start()
    }
    // The kind and the text of one change of the run arrive one after the other: one line for
    // both, not a passing one made of the new kind and the old text.
    onIdentityChanged: Qt.callLater(replace)
    Component.onCompleted: replace()

    Component {
        id: part
        Item {
            id: shown
            property string kind
            property string text
            property real shift: 0
            width: line.width
            y: (line.height - height) / 2 + shift
            implicitHeight: kind === "error" ? failure.implicitHeight : 20
            height: implicitHeight
            // 15 points when the text fits (beside the badge once done), down to 11 when it
            // does not.
            readonly property real room: shown.width - (shown.kind === "done" ? 18 + 8 : 0)
            readonly property real textSize: measure.advanceWidth <= room ? 15
                : Math.max(11, Math.floor(15 * room / measure.advanceWidth * 4) / 4)
            TextMetrics {
                id: measure
                text: shown.text
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }

            ShimmerText {
                objectName: "statusWorkingText"
                anchors.centerIn: parent
                visible: shown.kind === "working"
                width: Math.min(implicitWidth, shown.width)
                text: shown.text
                color: Theme.zinc900
                base: Theme.zinc500
                band: 70
                font.pixelSize: shown.textSize
                font.weight: Font.Medium
            }
            Row {
                anchors.centerIn: parent
                visible: shown.kind === "done"
                spacing: 8
                CheckBadge { size: 18; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "statusDoneText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, shown.room)
                    text: shown.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: shown.textSize
                    font.weight: Font.Medium
                    color: Theme.zinc900
                }
            }
            Text {
                id: failure
                width: shown.width
                visible: shown.kind === "error"
                text: shown.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Theme.red
            }
        }
    }

    // Moves one line in or out over 0.5 s, whatever the motion settings say.
    Component {
        id: motion
        ParallelAnimation {
            id: moving
            property Item target
            property real fromY
            property real toY
            property real fromOpacity
            property real toOpacity
            property bool ends: false
            NumberAnimation { target: moving.target; property: "shift"; from: moving.fromY; to: moving.toY; duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
            NumberAnimation { target: moving.target; property: "opacity"; from: moving.fromOpacity; to: moving.toOpacity; duration: 500; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
            onFinished: {
                if (moving.ends && moving.target)
                    moving.target.destroy()
                moving.destroy()
            }
        }
    }
}
