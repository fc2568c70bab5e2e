import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 600
    height: 200

    Component { id: namesComponent; ArtistNames { font.pixelSize: 14 } }
    Component { id: routerComponent; Router {} }
    Component { id: rowComponent; TrackRow { width: 800 } }

    TestCase {
        name: "ArtistNames"
        when: windowShown

        // QML object lists are no JavaScript arrays here: copy one to use array methods.
        function array(list) {
            const items = []
            for (let i = 0; i < list.length; ++i)
                items.push(list[i])
            return items
        }

        function links(names) {
            const row = names.children[0].children[0]
            const found = []
            for (const child of array(row.children))
                if (child.children && child.children.length === 2 && child.children[1].name !== undefined)
                    found.push(child.children[1])
            return found
        }

        function test_one_link_per_name_data() {
            return [
                { tag: "two names", artist: "Alpha, Beta", names: ["Alpha", "Beta"] },
                { tag: "a the-band stays whole", artist: "Alpha, The Band", names: ["Alpha, The Band"] },
                { tag: "empty credit", artist: "", names: [] }
            ]
        }
        function test_one_link_per_name(data) {
            const names = createTemporaryObject(namesComponent, root, { artist: data.artist })
            compare(links(names).map(l => l.name), data.names)
        }

        // Each name's link and whether it is in the row, with its label (the text it draws).
        function shownLinks(names) {
            return links(names).filter(l => l.parent.visible)
        }

        function test_too_narrow_a_row_cuts_a_name_with_an_ellipsis_data() {
            return [
                { tag: "one long name", artist: "Nova Quartet & Ines Caron", room: 0.6, shown: 1, cut: 0 },
                { tag: "the second name crosses the edge", artist: "Alpha Alpha, Beta Beta Beta", room: 0.8, shown: 2, cut: 1 },
                { tag: "no room after the separator: the name before takes the cut", artist: "Alpha Alpha, Beta Beta Beta",
                  room: "after the first", shown: 1, cut: 0 },
                { tag: "room enough: nothing cut", artist: "Alpha, Beta", room: 1, shown: 2, cut: -1 },
            ]
        }
        function test_too_narrow_a_row_cuts_a_name_with_an_ellipsis(data) {
            const names = createTemporaryObject(namesComponent, root, { artist: data.artist })
            const natural = names.implicitWidth
            const first = links(names)[0]
            names.width = data.room === "after the first" ? first.implicitWidth + 3 : Math.ceil(natural * data.room)
            const shown = shownLinks(names)
            compare(shown.length, data.shown)
            for (let i = 0; i < shown.length; ++i) {
                const link = shown[i]
                // Nothing runs past the row's edge, where it would be clipped mid-letter.
                verify(link.mapToItem(names, link.width, 0).x <= names.width + 0.5,
                       link.name + " ends at " + link.mapToItem(names, link.width, 0).x + " in " + names.width)
                compare(link.contentItem.truncated, i === data.cut, link.name)
            }
            if (data.cut >= 0)
                verify(names.implicitWidth > names.width)
        }

        // At the narrowest table (the window at its minimum size), a long credit ends with "…"
        // inside the title column.
        function test_table_row_cuts_a_long_credit() {
            const columns = Qt.createQmlObject("import Orbel; TrackColumns { width: 444 }", root)
            const row = createTemporaryObject(rowComponent, root, { width: 444, columns: columns,
                track: Format.track({ id: "deezer:1", title: "Rue Oberkampf", artist: "Nova Quartet & Ines Caron", duration: 200 }) })
            waitForRendering(row)
            const names = links(findChild(row, "rowArtistNames"))
            compare(names.length, 1)
            verify(names[0].contentItem.truncated)
            verify(names[0].width <= columns.title - 52 + 0.5, names[0].width + " in " + (columns.title - 52))
            columns.destroy()
        }

        function test_click_opens_the_artist_page() {
            const router = createTemporaryObject(routerComponent, root)
            const names = createTemporaryObject(namesComponent, root, { artist: "Alpha, Beta", router: router, x: 10, y: 10 })
            const beta = links(names)[1]
            mouseClick(beta)
            compare(router.route.kind, Route.Artist)
            compare(router.route.text, "Beta")
        }

        function test_row_shows_the_formatted_duration() {
            const row = createTemporaryObject(rowComponent, root, {
                track: Format.track({ id: "deezer:1", title: "Long", artist: "A", duration: 5400 }) })
            const texts = []
            const walk = item => {
                if (item.text !== undefined && item.visible)
                    texts.push(item.text)
                for (const child of array(item.children))
                    walk(child)
            }
            walk(row)
            verify(texts.indexOf("90:00") >= 0, texts)
        }
    }
}
