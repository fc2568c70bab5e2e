import QtQuick
import Orbel

// One numbered row of a top-tracks list: position (the equaliser when current), cover, title
// with the service's mark, artists and album, duration and the track's menu. A click plays the
// list from this row, or pauses and resumes it when it is the current one.
Item {
    id: row
    property string source
    property var tracks: []
    property int index: 0
    property bool showSource: false
    property var player: App.player

    readonly property var track: tracks[index]
    readonly property bool current: !!player && player.source !== "" && player.source === source
                                    && player.hasCurrent && Format.sameTrack(player.current, track)
    readonly property bool hovering: hover.hovered
    readonly property string provider: track ? Format.providerOf(track.id) : ""

    implicitWidth: 400
    implicitHeight: content.implicitHeight + 16
    // A screen reader reads the row as a button with its title and artists.
    Accessible.role: Accessible.Button
    Accessible.name: track ? track.title + ", " + track.artist : ""
    // Its press acts as a click, where a click would reach it.
    Accessible.onPressAction: if (PointerReach.reaches(row)) row.activate()

    function activate() {
        if (!row.player)
            return
        if (row.current)
            row.player.togglePlay()
        else
            row.player.playTracks(row.source, row.tracks, row.index, false)
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: row.current || row.hovering ? Theme.zinc[100] : "transparent"
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.activate()
    }

    Row {
        id: content
        x: 16
        y: 8
        width: row.width - 16 - 12
        spacing: 12

        Item {
            width: 20
            height: 44
            Equalizer {
                anchors.centerIn: parent
                visible: row.current
                playing: visible && row.player.isPlaying
                color: Theme.zinc900
            }
            Text {
                anchors.centerIn: parent
                visible: !row.current
                text: row.index + 1
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.zinc400
            }
        }

        Artwork {
            width: 44
            height: 44
            radius: 6
            url: row.track && row.track.hasCover ? row.track.cover : ""
        }

        Column {
            width: content.width - 20 - 44 - duration.width - 40 - 4 * content.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Row {
                width: parent.width
                spacing: 6
                Text {
                    width: Math.min(implicitWidth, parent.width - (logo.visible ? logo.width + 6 : 0))
                    text: row.track ? row.track.title : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.zinc900
                }
                ServiceLogo {
                    id: logo
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.showSource && row.provider !== ""
                    provider: row.provider
                    size: 13
                }
            }
            ArtistNames {
                width: parent.width
                artist: row.track ? row.track.artist : ""
                then: row.track && row.track.album !== "" ? " · " + row.track.album : ""
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.zinc500
            }
        }

        Text {
            id: duration
            anchors.verticalCenter: parent.verticalCenter
            text: Format.formatDuration(row.track ? row.track.duration : 0)
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.zinc400
        }

        TrackMenuSlot {
            anchors.verticalCenter: parent.verticalCenter
            track: row.track
        }
    }

    RightClickCatcher {
        anchors.fill: parent
        onCaught: point => TrackHooks.trackMenuRequested(row.track, "", row, point)
    }
}
