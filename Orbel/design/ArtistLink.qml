import QtQuick
import Orbel

// One artist's name in a credit, which opens that artist's page; underlined under the pointer.
PlainPointerStyle {
    id: link
    objectName: "artistLink"
    property string name
    property font nameFont
    property color color: Theme.zinc500
    signal open()

    hoverEnabled: true
    onClicked: link.open()
    // The tip names the artist: made while the pointer is over the name.
    Loader {
        active: link.hovered
        sourceComponent: PlainToolTip {
            parent: link
            visible: true
            delay: 600
            text: Tr.t("Page de %@", [link.name])
        }
    }

    contentItem: Text {
        text: link.name
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font.family: link.nameFont.family
        font.pixelSize: link.nameFont.pixelSize
        font.weight: link.nameFont.weight
        font.underline: link.hovered
        color: link.hovered ? Theme.zinc900 : link.color
    }
}
