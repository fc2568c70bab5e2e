import QtQuick
import Orbel

// A titled list of numbered tracks: two columns side by side from 700 points of width (the
// first takes the extra track), one column below that.
Column {
    id: topTracks
    property string title
    property string lead
    property string source
    property var tracks: []
    property bool showSource: false
    property var player: App.player

    readonly property bool wide: width >= 700
    readonly property int count: tracks ? tracks.length : 0
    readonly property int half: wide ? Math.floor((count + 1) / 2) : count

    topPadding: 48
    spacing: 16

    SectionTitle {
        width: topTracks.width
        title: topTracks.title
        lead: topTracks.lead
    }

    Row {
        id: columns
        width: topTracks.width
        spacing: 24
        readonly property real columnWidth: topTracks.wide && topTracks.half < topTracks.count ? (width - spacing) / 2 : width

        Column {
            width: columns.columnWidth
            spacing: 4
            Repeater {
                model: topTracks.half
                TopTrackRow {
                    width: columns.columnWidth
                    source: topTracks.source
                    tracks: topTracks.tracks
                    index: model.index
                    showSource: topTracks.showSource
                    player: topTracks.player
                }
            }
        }
        Column {
            visible: topTracks.wide && topTracks.half < topTracks.count
            width: columns.columnWidth
            spacing: 4
            Repeater {
                model: visible ? topTracks.count - topTracks.half : 0
                TopTrackRow {
                    width: columns.columnWidth
                    source: topTracks.source
                    tracks: topTracks.tracks
                    index: topTracks.half + model.index
                    showSource: topTracks.showSource
                    player: topTracks.player
                }
            }
        }
    }
}
