import QtQuick
import Orbel

// One service of the services step: its logo and name on a grey capsule. Dimmed and disabled
// once the service is linked or has a run that did not fail; a check badge pops in at the
// trailing edge when its run is done.
PlainPointerStyle {
    id: row
    property string provider
    property string providerName
    property bool active: false
    property bool done: false

    implicitHeight: 56
    opacity: active ? 0.45 : 1
    Accessible.role: Accessible.Button
    Accessible.name: providerName

    contentItem: Rectangle {
        implicitHeight: 56
        radius: height / 2
        color: Theme.zinc200

        Row {
            anchors.centerIn: parent
            spacing: 12
            ServiceLogo {
                anchors.verticalCenter: parent.verticalCenter
                provider: row.provider
                size: 24
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.providerName
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.zinc900
            }
        }

        // The badge grows in whatever the motion settings say.
        CheckBadge {
            objectName: "rowBadge"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            size: 22
            visible: row.done || scale > 0.01
            scale: row.done ? 1 : 0.00001
            opacity: row.done ? 1 : 0
            Behavior on scale { NumberAnimation { duration: 400; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }
            Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] } }
        }
    }
}
