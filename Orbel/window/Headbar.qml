import QtQuick
import Orbel

// The bar across the top of the page column: where the user is, as crumbs from the product name
// (every crumb but the last opens its page), and the profile pill (avatar and first name) that
// opens the linked accounts. Once the page under it is scrolled it turns to a frosted surface
// with a hairline below: the surface colour, translucent, so the page shows faintly through, drawn
// without reading the page back (a live blur of the page would redraw the bar with every frame
// of the page). It also holds the history keys Ctrl+[ and Ctrl+], which work on every
// page whatever the "shortcuts" setting.
Item {
    id: bar
    objectName: "headbar"
    property bool scrolled: false
    property var router: App.router
    property var session: App.session

    readonly property bool narrowFrame: !!router
        && (router.route.kind === Route.Settings || router.route.kind === Route.Profile)
    readonly property var crumbs: router ? router.crumbsOf(router.route) : []

    implicitHeight: 56

    // The two looks cross-fade in 0.2 s.
    property real frosted: scrolled ? 1 : 0
    Behavior on frosted { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
        opacity: 1 - bar.frosted
        visible: opacity > 0
    }
    Rectangle {
        objectName: "headbarMaterial"
        anchors.fill: parent
        visible: bar.frosted > 0
        opacity: bar.frosted
        color: Qt.alpha(Theme.surface, 0.9)
    }
    // The bar's whole area, beneath its crumbs and pill: a press on an empty stretch moves the
    // window and never reaches the page scrolled under the bar.
    WindowDragArea {
        objectName: "headbarDragArea"
        width: parent.width
        height: parent.height
    }

    Rectangle {
        objectName: "headbarLine"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.zinc200
        opacity: bar.frosted
    }

    // The same frame as the page below: 1024 points at most with 40 points on each side, centred;
    // on the settings and profile pages the contents keep within its first 820 points.
    Item {
        id: frame
        readonly property real outer: Math.max(0, Math.min(1024, bar.width - 80))
        objectName: "headbarFrame"
        x: Math.max(0, (bar.width - Math.min(bar.width, 1104)) / 2) + 40
        width: Math.min(bar.narrowFrame ? 820 : 1024, outer)
        height: bar.height

        // The crumbs take what the profile pill leaves; the page's own name gives way first.
        Row {
            id: trail
            readonly property real room: Math.max(0, frame.width - pill.width - 6)
            height: parent.height
            spacing: 6

            PlainPointerStyle {
                objectName: "crumbRoot"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: "Orbel"
                onClicked: if (bar.router) bar.router.navigate(bar.router.page(Route.Listen))
                contentItem: Text {
                    text: "Orbel"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: Theme.zinc500
                    Accessible.ignored: true
                }
            }

            Repeater {
                model: bar.crumbs
                delegate: Row {
                    id: crumb
                    required property var modelData
                    required property int index
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.right"
                        size: 10
                        color: Theme.zinc[300]
                    }
                    PlainPointerStyle {
                        objectName: "crumbLink"
                        visible: crumb.modelData.hasRoute
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: crumb.modelData.label
                        onClicked: if (bar.router) bar.router.navigate(crumb.modelData.route)
                        contentItem: Text {
                            text: crumb.modelData.label
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Theme.zinc500
                            Accessible.ignored: true
                        }
                    }
                    Text {
                        objectName: "crumbHere"
                        visible: !crumb.modelData.hasRoute
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, Math.max(0, trail.room - crumb.x - x))
                        text: crumb.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Theme.zinc900
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }

        ProfilePill {
            id: pill
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            router: bar.router
            session: bar.session
        }
    }

    Shortcut {
        sequence: "Ctrl+["
        context: Qt.WindowShortcut
        onActivated: if (bar.router) bar.router.goBack()
    }
    Shortcut {
        sequence: "Ctrl+]"
        context: Qt.WindowShortcut
        onActivated: if (bar.router) bar.router.goForward()
    }
}
