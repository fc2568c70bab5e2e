import QtQuick
import Orbel

// A route's page until its own view is part of the application: the page's title only.
Item {
    objectName: "plainPage"
    property string title

    implicitHeight: header.implicitHeight + 24

    PageHeader {
        id: header
        y: 24
        width: parent.width
        title: parent.title
    }
}
