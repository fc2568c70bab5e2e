import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 600
    height: 400

    Component { id: switchComponent; SpringSwitch {} }
    Component {
        id: segmentedComponent
        Segmented {
            property var selectedValues: []
            choices: [
                { value: "system", label: "Système", icon: "desktopcomputer" },
                { value: "light", label: "Clair", icon: "sun.max" },
                { value: "dark", label: "Sombre", icon: "moon", provider: "deezer" }
            ]
            onSelect: value => selectedValues.push(value)
        }
    }
    Component {
        id: asyncLoaderComponent
        Loader {
            asynchronous: true
            sourceComponent: Segmented {
                choices: [
                    { value: "system", label: "Système", icon: "desktopcomputer" },
                    { value: "light", label: "Clair", icon: "sun.max" }
                ]
                selection: "light"
            }
        }
    }
    Component {
        id: cardComponent
        SettingsCard {
            width: 400
            SettingRow { title: "One" }
            SettingRow { title: "Two"; description: "Second" }
            SettingRow { title: "Three" }
        }
    }
    Component {
        id: repeatedCardComponent
        SettingsCard {
            width: 400
            Repeater {
                model: ["One", "Two", "Three"]
                SettingRow { required property string modelData; title: modelData }
            }
        }
    }
    Component {
        id: singleCardComponent
        SettingsCard {
            width: 400
            danger: true
            SettingRow { title: "Only" }
        }
    }

    TestCase {
        name: "SettingsControls"
        when: windowShown

        // QML object lists are no JavaScript arrays here: copy one to use array methods.
        function array(list) {
            const items = []
            for (let i = 0; i < list.length; ++i)
                items.push(list[i])
            return items
        }

        function segment(control, index) {
            // The segments are the Repeater's items, in choice order.
            const row = control.children[control.children.length - 1]
            return row.children[index]
        }

        function test_switch_flips_on_each_press() {
            const control = createTemporaryObject(switchComponent, root, { x: 10, y: 10 })
            const spy = createTemporaryObject(signalSpyComponent, root, { target: control, signalName: "switched" })
            verify(!control.isOn)
            mouseClick(control)
            verify(control.isOn)
            mouseClick(control)
            verify(!control.isOn)
            compare(spy.count, 2)
            compare(spy.signalArguments[0][0], true)
            compare(spy.signalArguments[1][0], false)
        }

        function test_switch_knob_moves_to_the_trailing_end() {
            const control = createTemporaryObject(switchComponent, root, { isOn: true })
            const knob = control.contentItem.children[1]
            tryCompare(knob, "x", 44 - 20 - 3)
            control.isOn = false
            tryCompare(knob, "x", 3)
        }

        function test_switch_knob_is_white_in_both_appearances_data() {
            return [
                { tag: "light, off", theme: "light", on: false },
                { tag: "light, on", theme: "light", on: true },
                { tag: "dark, off", theme: "dark", on: false },
                { tag: "dark, on", theme: "dark", on: true },
            ]
        }
        function test_switch_knob_is_white_in_both_appearances(data) {
            UserDefaults.setValue("theme", data.theme)
            try {
                compare(Theme.dark, data.theme === "dark")
                const control = createTemporaryObject(switchComponent, root, { isOn: data.on })
                const knob = findChild(control, "switchKnob")
                verify(Qt.colorEqual(knob.color, "white"), String(knob.color))
            } finally {
                UserDefaults.setValue("theme", undefined)
            }
        }

        function test_segment_press_reports_without_selecting() {
            const control = createTemporaryObject(segmentedComponent, root, { selection: "system", x: 10, y: 100 })
            mouseClick(segment(control, 1))
            compare(control.selectedValues, ["light"])
            // The owner did not take it: the selection stays.
            compare(control.selection, "system")
            compare(control.selectedIndex, 0)
            // The selected segment reports again when pressed.
            mouseClick(segment(control, 0))
            compare(control.selectedValues, ["light", "system"])
        }

        function test_owner_moves_the_pill() {
            const control = createTemporaryObject(segmentedComponent, root, { selection: "system", x: 10, y: 100 })
            control.onSelect.connect(value => control.selection = value)
            const pill = findChild(control, "pill")
            verify(pill.visible)
            compare(pill.width, segment(control, 0).width)
            mouseClick(segment(control, 2))
            compare(control.selectedIndex, 2)
            verify(segment(control, 2).selected)
            verify(!segment(control, 0).selected)
            // The pill glides under the new choice.
            tryVerify(() => Math.abs(pill.x - (segment(control, 2).x + 2)) < 0.5, 3000)
        }

        // Pages are made asynchronously: the segments then come after the Repeater's count.
        function test_pill_shows_when_made_asynchronously() {
            const loader = createTemporaryObject(asyncLoaderComponent, root)
            tryCompare(loader, "status", Loader.Ready, 3000)
            const control = loader.item
            const pill = findChild(control, "pill")
            tryVerify(() => pill.visible, 3000)
            compare(pill.width, segment(control, 1).width)
            compare(pill.x, segment(control, 1).x + 2)
        }

        function test_unknown_selection_shows_no_pill() {
            const control = createTemporaryObject(segmentedComponent, root, { selection: "sepia" })
            compare(control.selectedIndex, -1)
            verify(!findChild(control, "pill").visible)
            for (let i = 0; i < 3; ++i)
                compare(segment(control, i).ink, Theme.zinc500)
        }

        function test_service_logo_wins_over_icon() {
            const control = createTemporaryObject(segmentedComponent, root, { selection: "dark" })
            const label = segment(control, 2).contentItem.children[0]
            verify(label.children[0].visible)    // the logo
            verify(!label.children[1].visible)   // the symbol
            const other = segment(control, 1).contentItem.children[0]
            verify(!other.children[0].visible)
            verify(other.children[1].visible)
        }

        function test_card_separators_between_rows_only() {
            const card = createTemporaryObject(cardComponent, root)
            compare(card.shownRows.length, 3)
            const separators = array(card.children).filter(c => c.height === 1 && c.x === 16)
            compare(separators.length, 2)
            compare(separators[0].color, Theme.zinc200)
            const single = createTemporaryObject(singleCardComponent, root)
            compare(array(single.children).filter(c => c.height === 1 && c.x === 16).length, 0)
        }

        function test_card_separators_under_repeated_rows() {
            const card = createTemporaryObject(repeatedCardComponent, root)
            compare(card.shownRows.length, 3)
            const separators = array(card.children).filter(c => c.height === 1 && c.x === 16)
            compare(separators.length, 2)
            // Each under its row, none under the last.
            compare(separators.map(s => s.y), [card.shownRows[0].y + card.shownRows[0].height,
                                               card.shownRows[1].y + card.shownRows[1].height])
        }

        Component { id: signalSpyComponent; SignalSpy {} }
    }
}
