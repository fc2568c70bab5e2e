import QtQuick
import Orbel

// The column heads shared by the track table and its skeleton.
Item {
    id: heads
    property TrackColumns columns

    implicitHeight: row.implicitHeight + 8

    component Head: Text {
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            font.letterSpacing: 0.6
            color: Theme.zinc400
            elide: Text.ElideRight
            maximumLineCount: 1
        }


    Row {
        id: row
        x: 12
        width: heads.width - 24
        spacing: 16

        Head { width: 32; text: "#"; horizontalAlignment: Text.AlignRight }
        Head {
            width: heads.columns ? heads.columns.title : 0
            leftPadding: 52
            text: Tr.t("TITRE")
        }
        Head { width: heads.columns ? heads.columns.album : 0; text: Tr.t("ALBUM") }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        spacing: 16
        Head { width: 56; text: Tr.t("TEMPS"); horizontalAlignment: Text.AlignRight }
        Item { width: 40; height: 1 }
    }
}
