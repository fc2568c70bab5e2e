import QtQuick
import Orbel

// A title that writes itself: each letter fades in over 0.52 s, 0.07 s after the one before,
// starting `delay` seconds after `start`. Up to 22 letters they also rise 14 points into place in
// a row that does not wrap; a longer text is one centred text that may wrap, its letters fading
// in without moving. With reduce motion the whole text is there at once.
Item {
    id: title
    property string text
    property real size: 24
    property real delay: 0
    property real start: Date.now()          // ms since the epoch
    property real now: Date.now()

    readonly property var letters: Onboarding.letters(text)
    readonly property bool row: letters.length <= Onboarding.letterRowLimit
    readonly property real seconds: (now - start) / 1000 - delay
    readonly property bool reduceMotion: Theme.reduceMotion
    readonly property bool finished: reduceMotion
        || Onboarding.letterProgress(seconds, letters.length - 1, false) >= 1

    implicitWidth: row ? letterRow.implicitWidth : longText.implicitWidth
    implicitHeight: row ? letterRow.implicitHeight : longText.implicitHeight

    Accessible.role: Accessible.Heading
    Accessible.name: text

    function progress(index) {
        return Onboarding.letterProgress(seconds, index, reduceMotion)
    }
    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    Row {
        id: letterRow
        visible: title.row
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: title.row ? title.letters : []
            Text {
                required property string modelData
                required property int index
                readonly property real eased: Onboarding.letterEase(title.progress(index))
                objectName: "letter" + index
                text: modelData === " " ? "\u00a0" : modelData
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: title.size
                font.letterSpacing: -0.4
                color: Theme.zinc900
                opacity: eased
                transform: Translate { y: (1 - eased) * 14 }
                Accessible.ignored: true
            }
        }
    }

    Text {
        id: longText
        visible: !title.row
        width: title.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        font.family: Theme.fontFamily
        font.pixelSize: title.size
        font.letterSpacing: -0.4
        Accessible.ignored: true
        text: {
            if (title.row)
                return ""
            const base = Theme.zinc900
            let html = ""
            for (let i = 0; i < title.letters.length; ++i) {
                const colour = Qt.rgba(base.r, base.g, base.b, title.progress(i))
                html += "<font color=\"" + colour.toString() + "\">" + title.escaped(title.letters[i]) + "</font>"
            }
            return html
        }
    }

    FrameAnimation {
        running: !title.reduceMotion && title.visible && !title.finished
        onTriggered: title.now = Date.now()
    }
}
