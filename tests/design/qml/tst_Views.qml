import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 600
    height: 400

    Component { id: logoComponent; AnimatedLogo { logoHeight: 30 } }
    Component { id: shimmerComponent; ShimmerText { text: "Synchronisation…"; band: 40 } }
    Component { id: welcomeComponent; WelcomeButtonStyle { text: "Continuer" } }
    Component { id: offlineComponent; OfflineView { width: 600; height: 400 } }
    // The device sign-in as the offline view reads it.
    Component {
        id: signInComponent
        QtObject {
            property bool busy: false
            property bool keychainRefused: false
            property var leftBehind: []
            property int retries: 0
            function retry() { retries += 1 }
        }
    }

    TestCase {
        name: "Views"
        when: windowShown

        function cleanup() {
            UserDefaults.setValue("reduceMotion", undefined)
            UserDefaults.setValue("language", undefined)
        }

        function test_logo_wipes_in_unless_motion_is_reduced_data() {
            return [ { tag: "motion", reduce: false }, { tag: "reduced", reduce: true } ]
        }
        function test_logo_wipes_in_unless_motion_is_reduced(data) {
            UserDefaults.setValue("reduceMotion", data.reduce)
            const logo = createTemporaryObject(logoComponent, root)
            compare(Math.round(logo.width * 10) / 10, 64.3)
            const mask = logo.children[0]
            if (data.reduce) {
                compare(mask.width, logo.width)
            } else {
                verify(mask.width < logo.width * 0.5)
                tryCompare(mask, "width", logo.width, 3000)
            }
        }

        function test_shimmer_is_still_with_reduced_motion() {
            UserDefaults.setValue("reduceMotion", true)
            const still = createTemporaryObject(shimmerComponent, root)
            verify(!still.moving)
            UserDefaults.setValue("reduceMotion", false)
            verify(still.moving)
            // Phase 0 puts the band just left of the text; it comes back every 1.7 s.
            const t0 = (978307200 + 1.7 * 1000) * 1000
            compare(still.phaseAt(t0), 0)
            verify(Math.abs(still.phaseAt(t0 + 850) - 0.5) < 1e-6)
        }

        function test_welcome_button_disabled_look() {
            const button = createTemporaryObject(welcomeComponent, root, { prominent: true, enabled: false })
            compare(button.opacity, 0.5)
            compare(button.height, 40)
            compare(button.background.color, Theme.zinc900)
            compare(button.background.border.width, 0)
            const quiet = createTemporaryObject(welcomeComponent, root, { prominent: false })
            compare(quiet.background.border.width, 1)
            compare(quiet.background.border.color, Theme.zinc200)
        }

        function test_offline_view_says_what_happened_data() {
            return [
                { tag: "servers out of reach", refused: false, left: [],
                  lines: ["Orbel n'arrive pas à joindre ses serveurs.", "Vérifie ta connexion à Internet."] },
                { tag: "keychain refused", refused: true, left: [],
                  lines: ["Le trousseau de clés a refusé l'accès à Orbel.", "Sans lui, Orbel ne peut pas garder ta session ouverte."] },
                { tag: "an erase left a folder and the token", refused: false,
                  left: ["/home/léa/.local/share/Pova", "ton jeton Apple Music, dans le trousseau de clés"],
                  lines: ["Orbel n'arrive pas à joindre ses serveurs.", "Vérifie ta connexion à Internet.",
                          "Tes données ont été supprimées, mais ceci est resté sur cet ordinateur : /home/léa/.local/share/Pova, ton jeton Apple Music, dans le trousseau de clés."] },
            ]
        }
        function test_offline_view_says_what_happened(data) {
            UserDefaults.setValue("language", "fr")
            const signIn = createTemporaryObject(signInComponent, root, { keychainRefused: data.refused, leftBehind: data.left })
            const view = createTemporaryObject(offlineComponent, root, { signIn: signIn })
            const shown = []
            for (const name of ["offlineTitle", "offlineDetail", "offlineLeftBehind"]) {
                const line = findChild(view, name)
                if (line && line.visible)
                    shown.push(line.text)
            }
            compare(shown, data.lines)
            // The retry runs the sign-in again, and waits while one runs.
            const retry = findChild(view, "retryButton")
            mouseClick(retry)
            compare(signIn.retries, 1)
            signIn.busy = true
            verify(!retry.enabled)
        }
    }
}
