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

    TestCase {
        name: "Views"
        when: windowShown

        function cleanup() {
            UserDefaults.setValue("reduceMotion", undefined)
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
    }
}
