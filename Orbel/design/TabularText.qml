import QtQuick
import Orbel

// One line of text whose digits all take the width of the widest one (tabular figures, which the
// typeface cannot be asked for here): a number that changes keeps its width and moves nothing
// around it. Digits are laid out one by one, centred in their cell; the text between them keeps
// its own spacing.
Item {
    id: tabular
    property string text
    property font font
    property color color
    property int horizontalAlignment: Text.AlignLeft

    // The text cut into runs: each digit alone, every other run of characters whole.
    readonly property var runs: {
        const out = []
        let rest = ""
        for (const ch of text) {
            if (ch >= "0" && ch <= "9") {
                if (rest !== "")
                    out.push(rest)
                rest = ""
                out.push(ch)
            } else {
                rest += ch
            }
        }
        if (rest !== "")
            out.push(rest)
        return out
    }
    readonly property real figureWidth: {
        let widest = 0
        for (let d = 0; d < 10; ++d)
            widest = Math.max(widest, metrics.advanceWidth(String(d)))
        return Math.ceil(widest)
    }

    implicitWidth: line.implicitWidth
    implicitHeight: metrics.height

    FontMetrics {
        id: metrics
        font: tabular.font
    }

    Row {
        id: line
        x: tabular.horizontalAlignment === Text.AlignHCenter ? Math.round((tabular.width - implicitWidth) / 2)
         : tabular.horizontalAlignment === Text.AlignRight ? tabular.width - implicitWidth : 0
        // The cells stay while only the figures change: a new layout only when the runs do.
        Repeater {
            model: tabular.runs.length
            Text {
                required property int index
                readonly property string run: tabular.runs[index] ?? ""
                readonly property bool figure: run.length === 1 && run >= "0" && run <= "9"
                // Measured by advance: a run's spaces at its end count too.
                width: figure ? tabular.figureWidth : Math.ceil(metrics.advanceWidth(run))
                horizontalAlignment: figure ? Text.AlignHCenter : Text.AlignLeft
                text: run
                textFormat: Text.PlainText
                font: tabular.font
                color: tabular.color
            }
        }
    }
}
