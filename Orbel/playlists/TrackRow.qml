import QtQuick
import Orbel

// One row of a track table: number (play symbol on hover, equaliser when current), cover with
// title and artists, album, duration and the track's menu. A click plays the shown list from
// this row, or pauses and resumes when the row is the current track.
Item {
    id: row
    property string source
    property var track
    property int index: 0
    property bool current: false
    property TrackColumns columns
    property string editablePlaylistId
    property var player: App.player
    // Plays the shown list from this row (the table hands the list over only when asked).
    signal playRequested(int index)

    readonly property bool hovering: hover.hovered

    implicitHeight: 56
    height: 56
    // A screen reader reads the row as a button with its title and artists.
    Accessible.role: Accessible.Button
    Accessible.name: track ? track.title + ", " + track.artist : ""
    // Its press acts as a click, where a click would reach it.
    Accessible.onPressAction: if (PointerReach.reaches(row)) row.activate()

    function activate() {
        if (row.current && row.player)
            row.player.togglePlay()
        else
            row.playRequested(row.index)
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: row.current || row.hovering ? Qt.alpha(Theme.zinc[200], 0.6)
             : (row.index % 2 === 1 ? "transparent" : Qt.alpha(Theme.zinc[100], 0.7))
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.activate()
    }

    Row {
        id: content
        x: 12
        width: row.width - 24
        height: row.height
        spacing: 16

        Item {
            width: 32
            height: parent.height
            Equalizer {
                objectName: "equalizer"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.current
                playing: visible && !!row.player && row.player.isPlaying
                color: Theme.zinc900
            }
            SymbolIcon {
                objectName: "playSymbol"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.current && row.hovering
                name: "play.fill"
                size: 11
                color: Theme.zinc900
            }
            Text {
                objectName: "number"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.current && !row.hovering
                text: row.index + 1
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.zinc400
            }
        }

        Row {
            id: titleColumn
            width: row.columns ? row.columns.title : 0
            height: parent.height
            spacing: 12
            clip: true
            Artwork {
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 8
                url: row.track && row.track.hasCover ? row.track.cover : ""
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, titleColumn.width - 52)
                spacing: 1
                Text {
                    width: parent.width
                    text: row.track ? row.track.title : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.zinc900
                }
                ArtistNames {
                    objectName: "rowArtistNames"
                    width: parent.width
                    artist: row.track ? row.track.artist : ""
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.zinc500
                }
            }
        }

        Text {
            width: row.columns ? row.columns.album : 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.track ? row.track.album : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc500
        }

    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        height: row.height
        spacing: 16

        Text {
            width: 56
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            text: Format.formatDuration(row.track ? row.track.duration : 0)
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.zinc500
        }

        TrackMenuSlot {
            anchors.verticalCenter: parent.verticalCenter
            track: row.track
            removableFrom: row.editablePlaylistId
        }
    }

    RightClickCatcher {
        anchors.fill: parent
        onCaught: point => TrackHooks.trackMenuRequested(row.track, row.editablePlaylistId, row, point)
    }
}
