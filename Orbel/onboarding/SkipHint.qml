import QtQuick
import Orbel

// The note that a long sync can be left to run: "Tu peux passer à la suite" beside a hand-drawn
// arrow pointing down at the footer. The arrow draws itself once, from its tail to its head, over
// 1.4 s after 0.3 s (whole at once with reduce motion).
Item {
    id: hint
    implicitWidth: 120 + 10 + 70
    implicitHeight: Math.max(note.implicitHeight, 56)
    Accessible.role: Accessible.StaticText
    Accessible.name: Tr.t("Tu peux passer à la suite")

    Row {
        x: -80
        spacing: 10
        Text {
            id: note
            width: 120
            text: Tr.t("Tu peux passer à la suite")
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc500
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        LoopArrow {
            id: arrow
            objectName: "loopArrow"
            width: 70
            height: 56
            color: Theme.zinc500
            drawn: Theme.reduceMotion ? 1 : 0
            SequentialAnimation on drawn {
                running: !Theme.reduceMotion
                PauseAnimation { duration: 300 }
                NumberAnimation { from: 0; to: 1; duration: 1400; easing.type: Easing.InOutQuad }
            }
        }
    }
}
