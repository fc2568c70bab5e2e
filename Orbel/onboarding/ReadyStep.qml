import QtQuick
import QtQuick.Window
import Orbel

// Last step: the logo, the avatar springing in and then hopping on the spot, a title that writes
// itself with the first name, a line that fades in, and a confetti shower with its sound.
// "Écouter de la musique" (or Return) sends the content up and away in a short cascade, fades the
// window out and records that the onboarding is finished; the root view then brings the main
// window in. With reduce motion the avatar stands still, there is no confetti and no sound, and
// the content goes at once.
Item {
    id: step
    property var session: App.session
    property bool popped: false
    property bool leaving: false
    property real start: Date.now()       // ms since the epoch
    property real now: Date.now()
    readonly property bool reduceMotion: Theme.reduceMotion
    readonly property real seconds: (now - start) / 1000
    readonly property var hop: reduceMotion ? ({ hop: 0, squash: 0, tilt: 5 }) : Onboarding.hopAt(seconds)

    // The avatar's spring: 0 until 0.15 s after the step shows, then towards 1 with a bounce.
    property real popClock: 0
    readonly property real pop: reduceMotion ? (popped ? 1 : 0) : Onboarding.spring(popClock, 0.7, 0.45)

    readonly property string firstName: session && session.firstName ? session.firstName : ""
    readonly property string displayName: session && session.displayName ? session.displayName : ""

    function appear() {
        start = Date.now()
        now = start
        popped = true
        if (!reduceMotion) {
            popAnimation.start()
            sound.start()
        }
    }
    Component.onCompleted: appear()

    function listen() {
        if (leaving)
            return
        leaving = true
        finishTimer.interval = reduceMotion ? 0 : 800
        finishTimer.start()
    }

    function finish() {
        const window = Window.window
        if (window && window.visible) {
            windowFade.target = window
            windowFade.start()
        } else {
            record()
        }
    }
    function record() {
        UserDefaults.setValue("onboardingFinished", true)
    }

    Keys.onReturnPressed: listen()
    Keys.onEnterPressed: listen()

    // Owned by the step: a step that is gone schedules nothing.
    NumberAnimation {
        id: popAnimation
        target: step
        property: "popClock"
        from: -0.15
        to: 2.5
        duration: 2650
    }
    Timer {
        id: sound
        interval: 900
        onTriggered: UISounds.play("confetti", "mp3", 0.3)
    }
    Timer {
        id: finishTimer
        onTriggered: step.finish()
    }
    NumberAnimation {
        id: windowFade
        property: "opacity"
        to: 0
        duration: 200
        onFinished: Qt.callLater(step.record)
    }
    FrameAnimation {
        running: !step.reduceMotion && step.visible
        onTriggered: step.now = Date.now()
    }

    // Every element that leaves goes 24 points up while it fades, after its own delay.
    component Leaving: Item {
        id: leavingItem
        property real leaveDelay: 0
        default property alias inner: holder.data
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
        property real gone: 0
        opacity: 1 - gone
        transform: Translate { y: -24 * leavingItem.gone }
        Item { id: holder; anchors.fill: parent }
        SequentialAnimation {
            running: step.leaving && !step.reduceMotion
            PauseAnimation { duration: leavingItem.leaveDelay * 1000 }
            NumberAnimation {
                target: leavingItem; property: "gone"; to: 1; duration: 420
                easing.type: Easing.BezierSpline; easing.bezierCurve: [0.65, 0, 0.35, 1, 1, 1]
            }
        }
        Binding on gone { when: step.leaving && step.reduceMotion; value: 1 }
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.topMargin: 56
        anchors.bottomMargin: 32
        spacing: 0

        readonly property real fixedHeight: logo.height + avatarBlock.height + 22 + title.height + 8
                                            + subtitle.height + button.height
        readonly property real space: Math.max(0, (height - fixedHeight) / 2)

        Leaving {
            id: logo
            leaveDelay: 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: logoMark.implicitWidth
            height: logoMark.implicitHeight
            AnimatedLogo { id: logoMark; logoHeight: 26 }
        }
        Item { width: 1; height: content.space }
        Leaving {
            id: avatarBlock
            leaveDelay: 0.22
            width: parent.width
            height: 170
            Item {
                width: avatarBlock.width
                height: 170
                opacity: Math.min(1, Math.max(0, step.pop))
                scale: 0.2 + 0.8 * step.pop
                rotation: -14 * (1 - step.pop)
                Wispling {
                    id: avatar
                    objectName: "readyAvatar"
                    anchors.centerIn: parent
                    width: 140
                    height: 140
                    size: 140
                    name: step.displayName
                    animate: true
                    transform: [
                        Scale {
                            origin.x: 70
                            origin.y: 140
                            xScale: 1 + 0.08 * step.hop.squash
                            yScale: 1 - 0.1 * step.hop.squash
                        },
                        Translate { y: -26 * step.hop.hop },
                        Rotation {
                            origin.x: 70
                            origin.y: 70 - 26 * step.hop.hop
                            angle: step.hop.hop * step.hop.tilt
                        }
                    ]
                }
            }
        }
        Item { width: 1; height: 22 }
        Leaving {
            id: title
            leaveDelay: 0.11
            width: parent.width
            height: letters.implicitHeight
            LetterText {
                id: letters
                objectName: "readyTitle"
                width: title.width
                size: 24
                delay: 0.5
                start: step.start
                text: step.firstName !== "" ? Tr.t("Tout est prêt, %@ !", [step.firstName]) : Tr.t("Tout est prêt !")
            }
        }
        Item { width: 1; height: 8 }
        Leaving {
            id: subtitle
            leaveDelay: 0.22
            width: parent.width
            height: subtitleText.implicitHeight
            Text {
                id: subtitleText
                width: subtitle.width
                text: Tr.t("Ta musique t'attend sur cet ordinateur.")
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.zinc500
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                opacity: step.popped ? 1 : 0
                transform: Translate { y: step.popped ? 0 : 6; Behavior on y { enabled: !step.reduceMotion; SequentialAnimation { PauseAnimation { duration: 1400 } NumberAnimation { duration: 600; easing.type: Easing.OutQuad } } } }
                Behavior on opacity { enabled: !step.reduceMotion; SequentialAnimation { PauseAnimation { duration: 1400 } NumberAnimation { duration: 600; easing.type: Easing.OutQuad } } }
            }
        }
        Item { width: 1; height: content.space }
        Leaving {
            id: button
            leaveDelay: 0.33
            width: parent.width
            height: 40
            Reveal {
                index: 1
                width: button.width
                height: 40
                WelcomeButtonStyle {
                    objectName: "listen"
                    text: Tr.t("Écouter de la musique")
                    prominent: true
                    enabled: !step.leaving
                    Accessible.name: text
                    onClicked: step.listen()
                }
            }
        }
    }

    Loader {
        objectName: "confetti"
        anchors.fill: content
        active: !step.reduceMotion && !step.leaving
        sourceComponent: Confetti { start: step.start }
    }
}
