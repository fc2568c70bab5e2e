import QtQuick
import Orbel

// The first-run onboarding in the compact window: the first name, the services, the record
// style, then the welcome that ends it. Steps only move forward: each step reports that it is done
// and the flow shows the next one, while the old one slides 28 points left as it fades (at once
// with reduce motion). Over every step, the progress bar; on the name step, the avatar drawn from
// the name as typed, which fades in and out whatever the motion settings say.
Item {
    id: flow

    // The steps in their order; the number is also the step's place on the progress bar.
    readonly property int nameStep: 1
    readonly property int servicesStep: 2
    readonly property int vinylStep: 3
    readonly property int readyStep: 4

    property int step: nameStep
    property string typed: ""
    property var session: App.session
    property Item current: null

    implicitWidth: 420
    implicitHeight: 530

    readonly property var components: [null, nameComponent, servicesComponent, vinylComponent, readyComponent]

    function show() {
        const old = current
        current = components[step].createObject(stage, { objectName: "step" + step })
        current.forceActiveFocus()
        if (!old)
            return
        old.enabled = false
        if (Theme.reduceMotion)
            old.destroy()
        else
            leave.createObject(flow, { target: old }).start()
    }

    onStepChanged: show()
    Component.onCompleted: show()

    // The avatar: faded in on the name step and out when it goes, 0.35 s after the change.
    Loader {
        id: avatar
        objectName: "avatar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 56
        readonly property bool wanted: flow.step === flow.nameStep
        active: wanted || opacity > 0
        opacity: wanted ? 1 : 0
        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: 350 }
                NumberAnimation { duration: 700; easing.type: Easing.OutQuad }
            }
        }
        sourceComponent: Wispling {
            objectName: "wispling"
            name: flow.typed
            size: 96
            animate: true
            width: 96
            height: 96
        }
    }

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: leave
        ParallelAnimation {
            id: going
            property Item target
            NumberAnimation {
                target: going.target; property: "opacity"; to: 0; duration: 350
                easing.type: Easing.BezierSpline; easing.bezierCurve: [0.65, 0, 0.35, 1, 1, 1]
            }
            NumberAnimation {
                target: going.target; property: "x"; to: -28; duration: 350
                easing.type: Easing.BezierSpline; easing.bezierCurve: [0.65, 0, 0.35, 1, 1, 1]
            }
            onFinished: {
                if (going.target)
                    going.target.destroy()
                going.destroy()
            }
        }
    }

    Component {
        id: nameComponent
        NameStep {
            width: stage.width
            height: stage.height
            session: flow.session
            name: flow.typed
            onNameChanged: flow.typed = name
            onSaved: flow.step = flow.servicesStep
        }
    }
    Component {
        id: servicesComponent
        ServicesStep {
            width: stage.width
            height: stage.height
            session: flow.session
            onProceed: flow.step = flow.vinylStep
        }
    }
    Component {
        id: vinylComponent
        VinylStep {
            width: stage.width
            height: stage.height
            onProceed: flow.step = flow.readyStep
        }
    }
    Component {
        id: readyComponent
        ReadyStep {
            width: stage.width
            height: stage.height
            session: flow.session
        }
    }

    // The progress bar: a quarter more for each step.
    Item {
        id: bar
        objectName: "progressBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.topMargin: 34
        height: 4
        readonly property string label: Tr.t("Étape %@ sur %@", [String(flow.step), "4"])
        Accessible.role: Accessible.ProgressBar
        Accessible.name: label

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.zinc200
        }
        Rectangle {
            objectName: "progressFill"
            height: parent.height
            radius: height / 2
            color: Theme.zinc900
            width: bar.width * flow.step / 4
            Behavior on width {
                enabled: !Theme.reduceMotion
                NumberAnimation { duration: 700; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
            }
        }
    }
}
