import QtQuick
import QtTest
import Orbel

Item {
    id: root
    width: 1300
    height: 680

    Fixtures { id: fx }
    Component { id: routerComponent; Router {} }
    Component { id: columnComponent; PageColumn {} }
    // What the column shows for every route in these cases: its layout, not the pages', is tested.
    Component { id: standInComponent; Item { implicitHeight: 100 } }

    TestCase {
        name: "PageColumn"
        when: windowShown

        property var router
        property var session

        function init() {
            router = createTemporaryObject(routerComponent, root)
            session = createTemporaryObject(fx.session, root)
        }

        function makeColumn(width) {
            const column = createTemporaryObject(columnComponent, root, {
                router: router, session: session, width: width, height: 680, standInPage: standInComponent })
            tryVerify(() => column.page !== null)
            return column
        }

        // A page tall enough to scroll.
        function makeTall(column) {
            column.page.implicitHeight = 3000
        }

        function test_scrolled_after_more_than_four_points_data() {
            return [ { tag: "at rest", by: 0, scrolled: false }, { tag: "4 points", by: 4, scrolled: false },
                     { tag: "4.5 points", by: 4.5, scrolled: true }, { tag: "far", by: 800, scrolled: true } ]
        }
        function test_scrolled_after_more_than_four_points(data) {
            const column = makeColumn(800)
            makeTall(column)
            column.flickable.contentY = -column.flickable.topMargin + data.by
            compare(column.scrolled, data.scrolled)
            // The head bar's hairline follows, fading in.
            tryCompare(fx.find(column, "headbarLine"), "opacity", data.scrolled ? 1 : 0)
        }

        function test_page_frame_data() {
            return [ { tag: "wide column", width: 1300, x: 138, pageWidth: 1024 },
                     { tag: "smallest window", width: 524, x: 40, pageWidth: 444 } ]
        }
        function test_page_frame(data) {
            const column = makeColumn(data.width)
            const page = column.page
            compare(page.mapToItem(column, 0, 0).x, data.x)
            compare(page.width, data.pageWidth)
            // The page starts under the 56-point head bar.
            compare(page.mapToItem(column, 0, 0).y, 56)
        }

        function test_new_route_builds_a_fresh_page_at_the_top() {
            router.navigate(router.artist("Léa Moreau"))
            const column = makeColumn(800)
            const first = column.page
            compare(column.pageRoute.text, "Léa Moreau")
            makeTall(column)
            column.flickable.contentY = 300
            verify(column.scrolled)

            router.navigate(router.artist("Sami Okafor"))
            tryVerify(() => column.page !== null && column.page !== first)
            compare(column.pageRoute.text, "Sami Okafor")
            verify(!column.scrolled)
            compare(column.flickable.contentY, -column.flickable.topMargin)

            // The same route again is no change: the page and its scroll stay.
            const second = column.page
            makeTall(column)
            column.flickable.contentY = 200
            router.navigate(router.artist("Sami Okafor"))
            compare(column.page, second)
            compare(column.flickable.contentY, 200)
        }
    }
}
