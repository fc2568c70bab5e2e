import QtQuick
import QtQuick.Controls
import QtTest
import Orbel

Item {
    id: root
    width: 256
    height: 900

    Fixtures { id: fx }
    Component { id: routerComponent; Router {} }
    Component { id: sidebarComponent; Sidebar { width: 256; height: 900 } }
    // Something outside the sidebar that can hold the keyboard, like a page.
    TextInput { id: elsewhere; y: 890; width: 10; height: 10 }
    TextInput { id: another; x: 20; y: 890; width: 10; height: 10 }
    // A popup over the window that closes on Escape, like an alert.
    Popup {
        id: popup
        x: 20
        y: 400
        width: 100
        height: 60
        focus: true
        closePolicy: Popup.CloseOnEscape
    }

    TestCase {
        name: "Sidebar"
        when: windowShown

        property var router
        property var session
        property var updater

        function init() {
            UserDefaults.setValue("language", "fr")
            router = createTemporaryObject(routerComponent, root)
            session = createTemporaryObject(fx.session, root)
            updater = createTemporaryObject(fx.updater, root)
        }
        function cleanup() {
            for (const key of ["language", "OrbelMenu", "sidebarPlaylists", "reduceMotion"])
                UserDefaults.setValue(key, undefined)
        }

        function makeSidebar() {
            const sidebar = createTemporaryObject(sidebarComponent, root,
                                                  { router: router, session: session, updater: updater })
            waitForRendering(sidebar)
            return sidebar
        }
        function rowTitles(sidebar, section) {
            const found = fx.find(sidebar, section)
            return found ? fx.findAll(found, "playlistRow").map(r => r.title) : null
        }

        function test_search_submission_data() {
            return [
                { tag: "only spaces", text: "   ", opens: false },
                { tag: "tab and no-break space", text: "\t\u00a0", opens: false },
                { tag: "spaces kept around a word", text: "  jazz ", opens: true },
                { tag: "line break counts as text", text: "\n", opens: true },
            ]
        }
        function test_search_submission(data) {
            const sidebar = makeSidebar()
            const field = fx.find(sidebar, "sidebarSearchField")
            field.forceActiveFocus()
            field.text = data.text
            keyClick(Qt.Key_Return)
            compare(router.route.kind, data.opens ? Route.Search : Route.Listen)
            if (data.opens)
                compare(router.route.text, data.text)
            // The field keeps its text and the keyboard.
            compare(field.text, data.text)
            verify(field.activeFocus)
            // The same text again adds nothing to the history.
            const back = router.back.length
            keyClick(Qt.Key_Return)
            compare(router.back.length, back)
        }

        function test_typed_query_reaches_the_route() {
            const sidebar = makeSidebar()
            fx.find(sidebar, "sidebarSearchField").forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_L)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(router.route.text, "  la ")
        }

        function test_ctrl_k_and_escape() {
            UserDefaults.setValue("OrbelMenu", true)
            const sidebar = makeSidebar()
            const field = fx.find(sidebar, "sidebarSearchField")
            elsewhere.forceActiveFocus()
            keyClick(Qt.Key_K, Qt.ControlModifier)
            verify(field.activeFocus)
            verify(sidebar.searching)
            compare(router.route.kind, Route.Listen)
            verify(sidebar.menuOpen)   // the menu stays as it was

            // Escape closes the menu first, then takes the keyboard out of the field.
            keyClick(Qt.Key_Escape)
            verify(!sidebar.menuOpen)
            verify(field.activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!field.activeFocus)
        }

        function test_service_playlists_section_data() {
            return [
                { tag: "all", setting: "all", titles: ["Road trip", "Focus", "Nuit"] },
                { tag: "spotify", setting: "spotify", titles: ["Road trip", "Nuit"] },
                { tag: "a service without playlists", setting: "apple_music", titles: ["Road trip", "Focus", "Nuit"] },
                { tag: "no library", setting: "all", empty: true, titles: null },
            ]
        }
        function test_service_playlists_section(data) {
            UserDefaults.setValue("sidebarPlaylists", data.setting)
            session.playlists = data.empty ? [] : [
                fx.card("spotify:playlist:p1", "Road trip"), fx.card("deezer:playlist:p2", "Focus"),
                fx.card("spotify:playlist:p3", "Nuit") ]
            const sidebar = makeSidebar()
            compare(rowTitles(sidebar, "sectionPlaylists"), data.titles)
        }

        function test_setting_change_applies_at_once() {
            session.playlists = [ fx.card("spotify:playlist:p1", "Road trip"), fx.card("deezer:playlist:p2", "Focus") ]
            const sidebar = makeSidebar()
            compare(rowTitles(sidebar, "sectionPlaylists"), ["Road trip", "Focus"])
            UserDefaults.setValue("sidebarPlaylists", "deezer")
            tryVerify(() => JSON.stringify(rowTitles(sidebar, "sectionPlaylists")) === JSON.stringify(["Focus"]))
        }

        function test_pinned_section() {
            const sidebar = makeSidebar()
            compare(fx.find(sidebar, "sectionPinned"), null)
            const pinned = fx.card("spotify:playlist:p1", "<b>Road trip</b>", { artworkUrl: "file:///etc/passwd" })
            session.pinnedPlaylists = [pinned]
            tryVerify(() => fx.find(sidebar, "sectionPinned") !== null)
            const row = fx.find(fx.find(sidebar, "sectionPinned"), "playlistRow")
            compare(row.title, "<b>Road trip</b>")
            compare(fx.find(row, "rowTitle").textFormat, Text.PlainText)
            compare(String(row.artwork), "")   // not a web address: the placeholder shows
            mouseClick(row)
            compare(router.route.kind, Route.Collection)
            compare(router.route.card.source, "spotify:playlist:p1")
            // Highlighted only for an equal card.
            compare(fx.find(row, "rowFill").opacity, 0.6)
        }

        function test_rows_highlight_and_hover() {
            const sidebar = makeSidebar()
            const listen = fx.find(sidebar, "navListen")
            const explore = fx.find(sidebar, "navExplore")
            compare(fx.find(listen, "rowFill").opacity, 0.6)
            compare(fx.find(explore, "rowFill").opacity, 0)
            mouseMove(explore, 20, 10)
            tryCompare(fx.find(explore, "rowFill"), "opacity", 0.35)
            mouseMove(listen, 20, 10)
            compare(fx.find(listen, "rowFill").opacity, 0.6)   // the selected fill stays
            tryCompare(fx.find(explore, "rowFill"), "opacity", 0)

            // The selected row's click changes nothing; a right-click on a page row neither.
            mouseClick(listen)
            compare(router.back.length, 0)
            mouseClick(explore, 20, 10, Qt.RightButton)
            compare(router.route.kind, Route.Listen)
            mouseClick(explore)
            compare(router.route.kind, Route.Explore)
            compare(fx.find(explore, "rowFill").opacity, 0.6)
        }

        function test_right_click_opens_a_playlist_rows_menu() {
            session.playlists = [ fx.card("spotify:playlist:p1", "Road trip") ]
            const sidebar = makeSidebar()
            const row = fx.find(fx.find(sidebar, "sectionPlaylists"), "playlistRow")
            mouseClick(row, 30, 12, Qt.RightButton)
            verify(row.menuOpen)
            compare(row.menuAnchor, Qt.point(30, 12))
            compare(router.route.kind, Route.Listen)   // neither selected nor opened
        }

        function test_section_folds() {
            const sidebar = makeSidebar()
            const library = fx.find(sidebar, "sectionLibrary")
            verify(fx.find(library, "navLibrary" + Route.Albums) !== null)
            mouseClick(fx.find(library, "sectionHeader"))
            verify(!library.open)
            tryVerify(() => fx.find(library, "navLibrary" + Route.Albums) === null)
            compare(fx.find(library, "sectionChevron").rotation, -90)
            mouseClick(fx.find(library, "sectionHeader"))
            tryVerify(() => fx.find(library, "navLibrary" + Route.Albums) !== null)
            tryCompare(fx.find(library, "sectionChevron"), "rotation", 0)
        }

        function test_menu_default_and_closing_data() {
            return [
                { tag: "outside click", close: "click" },
                { tag: "route change", close: "route" },
                { tag: "entry", close: "entry" },
            ]
        }
        function test_menu_default_and_closing(data) {
            UserDefaults.setValue("OrbelMenu", true)
            UserDefaults.setValue("reduceMotion", true)
            const sidebar = makeSidebar()
            verify(sidebar.menuOpen)
            verify(fx.find(sidebar, "sidebarMenuPanel") !== null)
            if (data.close === "click") {
                // A click on a row lands on the clear layer: the menu closes, the page stays.
                mouseClick(fx.find(sidebar, "navExplore"))
                compare(router.route.kind, Route.Listen)
            } else if (data.close === "route") {
                router.navigate(router.page(Route.Albums))
            } else {
                mouseClick(fx.find(sidebar, "menuSettings"))
                compare(router.route.kind, Route.Settings)
            }
            verify(!sidebar.menuOpen)
            compare(fx.find(sidebar, "sidebarMenuPanel"), null)
            compare(UserDefaults.value("OrbelMenu"), true)   // never written
        }

        function test_escape_closes_the_menu_only_when_it_reaches_the_sidebar_data() {
            return [
                { tag: "opened with its button", keyboard: "sidebar", closes: true },
                { tag: "a field of the page holds the keyboard", keyboard: "page", closes: false },
                { tag: "a popup over the window", keyboard: "popup", closes: false },
            ]
        }
        function test_escape_closes_the_menu_only_when_it_reaches_the_sidebar(data) {
            UserDefaults.setValue("reduceMotion", true)
            const sidebar = makeSidebar()
            mouseClick(fx.find(sidebar, "sidebarMenuButton"))
            verify(sidebar.menuOpen)
            if (data.keyboard === "page")
                elsewhere.forceActiveFocus()
            else if (data.keyboard === "popup")
                popup.open()
            keyClick(Qt.Key_Escape)
            compare(sidebar.menuOpen, !data.closes)
            if (data.keyboard === "popup")
                tryCompare(popup, "visible", false)   // the popup got its Escape
        }

        // The fill strengthens under the pointer at once, both ways; the menu's opening and
        // closing fade it in and out.
        function test_menu_button_fill() {
            const sidebar = makeSidebar()
            const button = fx.find(sidebar, "sidebarMenuButton")
            const fill = fx.find(button, "menuButtonFill")
            const resting = Qt.alpha(Theme.zinc[200], 0.65)
            const strong = Qt.alpha(Theme.zinc[300], 0.8)
            mouseMove(sidebar, 100, 40)
            verify(Qt.colorEqual(fill.color, resting), String(fill.color))

            mouseMove(button, button.width / 2, button.height / 2)
            verify(Qt.colorEqual(fill.color, strong), "hovered: " + fill.color)
            mouseMove(sidebar, 100, 40)
            verify(Qt.colorEqual(fill.color, resting), "left: " + fill.color)

            sidebar.menuOpen = true
            verify(!Qt.colorEqual(fill.color, strong), "opening: " + fill.color)
            tryVerify(() => Qt.colorEqual(fill.color, strong), 1000)
            sidebar.menuOpen = false
            verify(!Qt.colorEqual(fill.color, resting), "closing: " + fill.color)
            tryVerify(() => Qt.colorEqual(fill.color, resting), 1000)
        }

        function test_menu_gives_the_keyboard_back_data() {
            return [
                { tag: "closed by Escape", close: "escape", back: true },
                { tag: "closed by a click beside it", close: "click", back: true },
                { tag: "the keyboard went to another field meanwhile", close: "click", moved: true, back: false },
            ]
        }
        // Opened with the pointer while a page's field holds the keyboard, the menu takes it for
        // its Escape and gives it back when it closes.
        function test_menu_gives_the_keyboard_back(data) {
            UserDefaults.setValue("reduceMotion", true)
            const sidebar = makeSidebar()
            elsewhere.forceActiveFocus()
            mouseClick(fx.find(sidebar, "sidebarMenuButton"))
            verify(sidebar.menuOpen)
            verify(!elsewhere.activeFocus)
            if (data.moved)
                another.forceActiveFocus()
            if (data.close === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(fx.find(sidebar, "navExplore"))
            verify(!sidebar.menuOpen)
            compare(elsewhere.activeFocus, data.back)
            compare(another.activeFocus, !!data.moved)
        }

        function test_menu_button_and_update_cue() {
            UserDefaults.setValue("reduceMotion", true)
            const sidebar = makeSidebar()
            const button = fx.find(sidebar, "sidebarMenuButton")
            compare(fx.findAll(sidebar, "updateDot").length, 0)
            mouseClick(button)
            verify(sidebar.menuOpen)
            tryCompare(fx.find(button, "menuChevron"), "rotation", 180)
            compare(fx.findAll(sidebar, "updateDot").length, 0)

            updater.hasAvailable = true
            // One on the gear, one after "Réglages"; "Comptes liés" never has one.
            compare(fx.findAll(sidebar, "updateDot").length, 2)
            compare(fx.findAll(fx.find(sidebar, "menuProfile"), "updateDot").length, 0)
            compare(fx.findAll(fx.find(sidebar, "menuSettings"), "updateDot").length, 1)

            // Opening the profile page that already shows changes nothing but the menu.
            router.navigate(router.page(Route.Profile))
            mouseClick(button)
            verify(sidebar.menuOpen)
            const back = router.back.length
            mouseClick(fx.find(sidebar, "menuProfile"))
            verify(!sidebar.menuOpen)
            compare(router.back.length, back)
        }
    }
}
