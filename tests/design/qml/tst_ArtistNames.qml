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
