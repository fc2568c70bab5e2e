import QtQuick
import Orbel

// What fills the window: the splash first, then the launch view while this computer signs in,
// then the onboarding while it is unfinished, else the session's content (a progress indicator
// while it loads, the offline view when signed out, the main window when signed in).
Rectangle {
    id: root
    color: Theme.canvas

    property bool splash: true
    readonly property string state: App.sessionState   // "loading", "signedOut" or "signedIn"
    readonly property bool showsOnboarding: state === "signedIn" && !App.onboardingFinished
    readonly property bool compact: splash || App.launching || showsOnboarding

    // The name of what shows, for the window's sizing and for test automation.
    readonly property string shown: splash ? "splash"
        : App.launching ? "launch"
        : showsOnboarding ? "onboarding"
        : state === "signedIn" ? "main"
        : state === "signedOut" ? "offline" : "loading"
    onShownChanged: App.reportView(shown)

    // Everything below the root is built anew when the language changes, so every text is
    // translated again; the splash is not replayed.
    property int languageGeneration: 0
    Connections {
        target: Settings
        function onLanguageChanged() { root.languageGeneration += 1 }
    }

    WindowSizer {
        compact: root.compact
    }

    // The top strip moves the window where the views leave it empty: it lies beneath them, so
    // their controls take their own clicks (the head bar, over its scrolling page, has its own).
    WindowDragArea {
        width: parent.width
    }

    Loader {
        id: content
        anchors.fill: parent
        active: !root.splash
        property int generation: root.languageGeneration
        onGenerationChanged: { active = false; active = Qt.binding(() => !root.splash) }
        sourceComponent: App.launching ? launchComponent
                       : root.showsOnboarding ? onboardingComponent
                       : sessionComponent
    }

    Component {
        id: launchComponent
        LaunchView {}
    }

    Component {
        id: onboardingComponent
        SetupFlow {}
    }

    Component {
        id: sessionComponent
        Item {
            implicitWidth: 1100
            implicitHeight: 680
            ProgressSpinner {
                anchors.centerIn: parent
                size: 20
                visible: root.state === "loading"
            }
            Loader {
                anchors.fill: parent
                active: root.state === "signedOut"
                sourceComponent: OfflineView {}
            }
            Loader {
                anchors.fill: parent
                active: root.state === "signedIn"
                sourceComponent: MainView {}
            }
        }
    }

    // The splash leaves with a 0.2 s fade; once faded it is unloaded with its clip.
    Loader {
        id: splashLoader
        anchors.fill: parent
        property bool gone: false
        active: !gone
        opacity: root.splash ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        onOpacityChanged: if (opacity === 0) gone = true
        sourceComponent: SplashVideo {
            ready: root.state !== "loading"
            onDone: root.splash = false
        }
    }

    WindowButtons {
        zoomEnabled: !root.compact
    }

    Component.onCompleted: {
        App.reportView(shown)
        App.rootShown()
    }
}
