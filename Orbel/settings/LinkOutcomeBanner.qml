import QtQuick
import Orbel

// The outcome of the last link attempt, in green when the service was linked, else in grey.
Rectangle {
    id: banner
    property string outcome
    property string message

    readonly property bool success: outcome === "connected"

    width: parent ? parent.width : implicitWidth
    implicitHeight: label.implicitHeight + 24
    radius: 12
    // Fixed status colours, the same in both appearances.
    color: success ? "#DCFCE7" : Theme.zinc[100]

    Text {
        id: label
        objectName: "linkOutcomeText"
        x: 16
        y: 12
        width: banner.width - 32
        text: banner.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: banner.success ? "#166534" : Theme.zinc[700]
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
