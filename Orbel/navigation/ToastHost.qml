import QtQuick
import Orbel

// The toasts as a stack of cards at the top centre of the area it covers, oldest on top. It
// takes clicks only while a toast shows.
Item {
    id: host
    property var toaster: App.toaster
    readonly property bool animate: !Theme.reduceMotion

    enabled: toaster ? toaster.count > 0 : false

    ListView {
        id: list
        anchors.top: parent.top
        anchors.topMargin: 18
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        height: contentHeight
        interactive: false
        spacing: 8
        model: host.toaster ? host.toaster.toasts : []

        delegate: Item {
            required property var modelData
            width: list.width
            height: card.height
            ToastCard {
                id: card
                anchors.horizontalCenter: parent.horizontalCenter
                toast: parent.modelData
                toaster: host.toaster
            }
        }

        // Cards come from and leave towards the top edge, fading.
        readonly property var curve: [0.16, 1, 0.3, 1, 1, 1]
        add: Transition {
            enabled: host.animate
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
                NumberAnimation { property: "y"; from: -60; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
            }
        }
        remove: Transition {
            enabled: host.animate
            ParallelAnimation {
                NumberAnimation { property: "opacity"; to: 0; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
                NumberAnimation { property: "y"; to: -60; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
            }
        }
        displaced: Transition {
            enabled: host.animate
            NumberAnimation { property: "y"; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
        }
    }
}
