import QtQuick
import QtQuick.Controls
import Orbel

// One artist's name in a credit, which opens that artist's page; underlined under the pointer.
PlainPointerStyle {
    id: link
    property string name
    property font nameFont
    property color color: Theme.zinc500
    signal open()

    hoverEnabled: true
    onClicked: link.open()
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: Tr.t("Page de %@", [link.name])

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
