import QtQuick
import Orbel

// A capsule naming the service of the playing track ("spotify", "apple_music", "deezer") in that
// service's badge colours. Service names are shown as they are, never translated.
Rectangle {
    id: badge
    property string provider

    readonly property var colors: Theme.providerColors[provider] || ({})
    readonly property string name: provider === "spotify" ? "Spotify"
                                 : provider === "apple_music" ? "Apple Music"
                                 : provider === "deezer" ? "Deezer" : ""

    implicitWidth: row.implicitWidth + 9 + 10
    implicitHeight: 24
    radius: height / 2
    color: colors.tint || "transparent"
    border.color: colors.border || "transparent"
    border.width: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: name

    Row {
        id: row
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        ServiceLogo {
            anchors.verticalCenter: parent.verticalCenter
            provider: badge.provider
            size: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.name
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: badge.colors.accent || Theme.zinc500
        }
    }
}
