import QtQuick
import QtQuick.Controls
import Orbel

// The line between groups of a CommandMenu, in the palette's hairline colour.
MenuSeparator {
    padding: 0
    topPadding: 4
    bottomPadding: 4
    contentItem: Rectangle {
        implicitWidth: 200
        implicitHeight: 1
        color: Theme.zinc200
    }
}
