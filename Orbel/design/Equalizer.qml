import QtQuick
import QtQuick.Window
import Orbel

// Three bars that rise and fall while a track plays and rest at 7 points otherwise. One frame
// clock drives all three, and it runs only while playing and on screen: a hidden or minimised
// window would still advance it from a timer.
Item {
    id: equalizer
    property bool playing: false
    property color color: Theme.zinc900
    // Seconds since 1 January 2001, the clock the bars' phases count from.
    property real time: 0

    implicitWidth: 14
    implicitHeight: 14

    function barHeight(i) {
        return playing ? 4 + 10 * (0.5 + 0.5 * Math.sin(6.5 * time + 1.9 * i)) : 7
    }

    FrameAnimation {
        running: equalizer.playing && equalizer.visible && equalizer.Window.window !== null
                 && equalizer.Window.visibility !== Window.Hidden
                 && equalizer.Window.visibility !== Window.Minimized
        onTriggered: equalizer.time = Date.now() / 1000 - 978307200
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        height: 14
        spacing: 2
        Repeater {
            model: 3
            Rectangle {
                required property int index
                width: 3
                height: equalizer.barHeight(index)
                y: 14 - height
                radius: 1
                color: equalizer.color
            }
        }
    }
}
