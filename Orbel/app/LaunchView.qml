import QtQuick
import Orbel

// Shown while this computer signs in, once the splash has ended.
Rectangle {
    objectName: "launchView"
    implicitWidth: 420
    implicitHeight: 530
    color: Theme.canvas

    Column {
        anchors.centerIn: parent
        spacing: 24

        AnimatedLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            logoHeight: 36
        }
        ProgressSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 16
        }
    }
}
