import QtQuick
import Orbel

// The loading placeholder of a track table: its geometry in grey bars, crossed once a second by
// one shimmer sweep. It redraws every frame while it is shown.
Item {
    id: skeleton
    property real phase: 0
    readonly property TrackColumns columns: TrackColumns { width: skeleton.width }

    implicitWidth: 600
    implicitHeight: column.implicitHeight
    Accessible.ignored: true

    FrameAnimation {
        running: skeleton.visible
        onTriggered: {
            const t = Date.now() / 1000 - 978307200
            skeleton.phase = t - Math.trunc(t)
        }
    }

    Column {
        id: column
        width: skeleton.width
        topPadding: 20

        Item {
            width: parent.width
            height: 36
            SkeletonBar {
                anchors.right: parent.right
                y: 3
                barWidth: 150; barHeight: 14; barRadius: 7
                width: 150; height: 14
                phase: skeleton.phase; span: skeleton.width
                originX: skeleton.width - 150
            }
        }
        TrackListHeads {
            width: parent.width
            columns: skeleton.columns
        }
        Column {
            topPadding: 6
            width: parent.width
            spacing: 2
            Repeater {
                model: 12
                Rectangle {
                    id: placeholder
                    required property int index
                    readonly property real titleBar: 110 + (37 * index) % 90
                    readonly property real artistBar: 60 + (23 * index) % 60
                    readonly property real albumBar: 70 + (29 * index) % 80
                    readonly property real titleWidth: skeleton.columns.title
                    readonly property real albumWidth: skeleton.columns.album
                    width: skeleton.width
                    height: 56
                    radius: 12
                    color: index % 2 === 1 ? "transparent" : Qt.alpha(Theme.zinc[100], 0.7)

                    SkeletonBar {
                        x: 32; anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 10; barRadius: 5
                        phase: skeleton.phase; span: skeleton.width; originX: x
                    }
                    SkeletonBar {
                        x: 60; anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(40, placeholder.titleWidth); height: 40; barRadius: 12
                        phase: skeleton.phase; span: skeleton.width; originX: x
                    }
                    Column {
                        x: 112
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        SkeletonBar {
                            width: Math.min(placeholder.titleBar, Math.max(0, placeholder.titleWidth - 52))
                            height: 11; barRadius: 5.5
                            phase: skeleton.phase; span: skeleton.width; originX: 112
                        }
                        SkeletonBar {
                            width: Math.min(placeholder.artistBar, Math.max(0, placeholder.titleWidth - 52))
                            height: 9; barRadius: 4.5
                            phase: skeleton.phase; span: skeleton.width; originX: 112
                        }
                    }
                    SkeletonBar {
                        x: 12 + 32 + 16 + placeholder.titleWidth + 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(placeholder.albumBar, placeholder.albumWidth); height: 11; barRadius: 5.5
                        phase: skeleton.phase; span: skeleton.width; originX: x
                    }
                    SkeletonBar {
                        x: skeleton.width - 12 - 40 - 16 - 26
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26; height: 10; barRadius: 5
                        phase: skeleton.phase; span: skeleton.width; originX: x
                    }
                }
            }
        }
    }
}
