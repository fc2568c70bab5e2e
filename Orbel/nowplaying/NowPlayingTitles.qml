import QtQuick
import Orbel

// The title and artists of the playing track with the heart beside them. A new track's titles
// rise into place while the old ones sink away.
Item {
    id: titles
    property var track
    property TrackLike like

    readonly property bool hasTrack: track !== undefined && track !== null
    readonly property string trackId: hasTrack ? track.id : ""

    implicitHeight: Math.max(shown.implicitHeight, heart.height)

    // The titles on their way out, drawn from a copy of the previous track.
    property var leavingTrack: undefined
    onTrackIdChanged: {
        leavingTrack = shown.track
        shown.track = track
        swap.restart()
    }
    Component.onCompleted: shown.track = track

    ParallelAnimation {
        id: swap
        NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutQuad }
        NumberAnimation { target: shown; property: "y"; from: 4; to: 0; duration: 180; easing.type: Easing.OutQuad }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.OutQuad }
        NumberAnimation { target: leaving; property: "y"; from: 0; to: 4; duration: 180; easing.type: Easing.OutQuad }
        onFinished: titles.leavingTrack = undefined
    }

    TitleLines {
        id: shown
        objectName: "titles"
        width: titles.width - heart.width - 12
    }
    TitleLines {
        id: leaving
        width: shown.width
        visible: titles.leavingTrack !== undefined
        track: titles.leavingTrack
    }

    PanelIconButton {
        id: heart
        objectName: "likeButton"
        anchors.right: parent.right
        anchors.top: parent.top
        enabled: titles.like ? titles.like.available : false
        symbol: titles.like && titles.like.liked ? "heart.fill" : "heart"
        symbolSize: 14
        tint: titles.like && titles.like.liked ? Theme.red : Theme.zinc[600]
        tip: ""
        Accessible.name: Tr.t(titles.like && titles.like.liked ? "Ne plus aimer ce titre" : "Aimer ce titre")
        onClicked: titles.like.toggle()
    }

    component TitleLines: Column {
        property var track
        readonly property bool present: track !== undefined && track !== null
        spacing: 4
        Text {
            objectName: "titleText"
            width: parent.width
            text: parent.present ? parent.track.title : Tr.t("Rien en écoute")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            font.letterSpacing: -0.2
            color: Theme.zinc900
        }
        Text {
            objectName: "hintText"
            visible: !parent.present
            width: parent.width
            text: Tr.t("Choisis un album ou une playlist")
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc500
        }
        ArtistNames {
            objectName: "artistNames"
            visible: parent.present
            width: parent.width
            artist: parent.present ? parent.track.artist : ""
            then: parent.present && parent.track.album !== "" ? " · " + parent.track.album : ""
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.zinc500
        }
    }
}
