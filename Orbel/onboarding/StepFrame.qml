import QtQuick
import QtQuick.Layouts
import Orbel

// The page of the name, services and vinyl steps: room for the flow's avatar when `mascot`, the
// centred title and lead, the step's content 24 points under them and its footer pinned to the
// bottom. The title, lead and footer glide in one after the other (indices 0, 1 and `footerAt`).
Item {
    id: frame
    property string title
    property string lead                 // empty: no lead
    property bool mascot: false
    property real footerAt: 3
    property Item content
    property Item footer

    Accessible.role: Accessible.Pane

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.bottomMargin: 32
        spacing: 0

        Item {
            objectName: "mascotSpace"
            visible: frame.mascot
            Layout.preferredHeight: 172
            Layout.fillWidth: true
        }

        Column {
            objectName: "stepHeader"
            Layout.fillWidth: true
            Layout.topMargin: frame.mascot ? 0 : 56
            spacing: 6

            Reveal {
                index: 0
                width: parent.width
                Text {
                    objectName: "stepTitle"
                    text: frame.title
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.4
                    color: Theme.zinc900
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Reveal {
                index: 1
                width: parent.width
                visible: frame.lead !== ""
                Text {
                    objectName: "stepLead"
                    text: frame.lead
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.zinc500
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Item {
            id: contentSlot
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: frame.content ? frame.content.implicitHeight : 0
            Layout.preferredHeight: implicitHeight
            children: frame.content ? [frame.content] : []
        }

        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true
        }

        Reveal {
            objectName: "stepFooter"
            index: frame.footerAt
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            content: frame.footer
        }
    }

    onContentChanged: if (content) content.width = Qt.binding(() => contentSlot.width)
}
