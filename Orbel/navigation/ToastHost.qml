import QtQuick
import Orbel

// The toasts as a stack of cards at the top centre of the area it covers, oldest on top. It
// takes clicks only while a toast shows, and then only on the cards.
//
// The list's rows keep their identity (the toaster's `cards`): a card comes down from the top
// edge while fading in, leaves towards it while fading out, and the cards below close up; a card
// is never rebuilt because another one came or went, so its "Annuler" pressed meanwhile still
// reaches its own toast. With reduced motion (the system's or the app's) nothing moves or fades.
Item {
    id: host
    property var toaster: App.toaster
    readonly property bool animate: !Theme.reduceMotion

    enabled: toaster ? toaster.count > 0 : false

    ListView {
        id: list
        objectName: "toastList"
        anchors.fill: parent
        anchors.topMargin: 18
        interactive: false
        spacing: 8
        model: host.toaster ? host.toaster.cards : null

        delegate: Item {
            id: slot
            required property var toast
            required property int index
            width: list.width
            height: card.height
            // A card coming down from the top edge passes behind the ones already there.
            z: -index
            ToastCard {
                id: card
                anchors.horizontalCenter: parent.horizontalCenter
                toast: slot.toast
                toaster: host.toaster
            }
        }

        // Timing curve (0.16, 1) (0.3, 1) over 0.45 s for every change of the list.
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
        // A card still coming in when the others move finishes its fade here: the move takes over
        // from its entrance.
        displaced: Transition {
            enabled: host.animate
            ParallelAnimation {
                NumberAnimation { property: "y"; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
                NumberAnimation { property: "opacity"; to: 1; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: list.curve }
            }
        }
    }
}
