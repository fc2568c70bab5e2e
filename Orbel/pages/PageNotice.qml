import QtQuick
import Orbel

// A page's inline notice with the room the page leaves above it.
Item {
    id: holder
    property alias text: notice.text
    property real topPadding: 0

    implicitHeight: visible ? topPadding + notice.implicitHeight : 0

    Notice {
        id: notice
        y: holder.topPadding
        width: holder.width
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
