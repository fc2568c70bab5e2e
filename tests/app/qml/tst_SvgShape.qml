import QtQuick
import QtTest
import Orbel

// Runs under a French locale (tests.cmake): numbers with a decimal point must read the same.
TestCase {
    name: "SvgShape"

    Component { id: shapeComponent; SVGShape {} }

    function commands(d, box, rect) {
        const shape = createTemporaryObject(shapeComponent, this, { d: d, viewBox: box })
        return shape.commandsIn(rect)
    }
    function summary(list) {
        return list.map(c => c.command + c.points.map(p => "(" + Math.round(p.x * 1000) / 1000 + "," + Math.round(p.y * 1000) / 1000 + ")").join(""))
    }

    function test_locale_is_french() {
        // The point of this file: the process runs with a comma as its decimal separator.
        compare(Qt.locale().decimalPoint, ",")
    }

    function test_paths_data() {
        const box = Qt.size(40, 40)
        const at = Qt.rect(0, 0, 40, 40)
        return [
            { tag: "triangle scaled into 80 x 80", d: "M10,10 L20,20 30,10 Z", box: box, rect: Qt.rect(0, 0, 80, 80),
              expected: ["M(20,20)", "L(40,40)", "L(60,20)", "Z"] },
            { tag: "minus starts a number", d: "M10-5", box: box, rect: at, expected: ["M(10,-5)"] },
            { tag: "lower-case exponent", d: "M1e-2,3", box: box, rect: at, expected: ["M(0.01,3)"] },
            { tag: "upper-case E token dropped", d: "M1E-2,3", box: box, rect: at, expected: ["M(-2,3)"] },
            { tag: "decimals under a comma locale", d: "M1.5,2.25 L3.75,0.5", box: box, rect: at,
              expected: ["M(1.5,2.25)", "L(3.75,0.5)"] },
            { tag: "unknown command token dropped", d: "M0,0 L10,10 h5 L20,0", box: box, rect: at,
              expected: ["M(0,0)", "L(10,10)", "L(20,0)"] },
            { tag: "incomplete pair ignored", d: "M0,0 L10", box: box, rect: at, expected: ["M(0,0)"] },
            { tag: "seventh number of a curve ignored", d: "M0,0 C1,2 3,4 5,6 7", box: box, rect: at,
              expected: ["M(0,0)", "C(1,2)(3,4)(5,6)"] },
            { tag: "numbers before any command are an implicit M", d: "4,5 L6,7", box: box, rect: at,
              expected: ["M(4,5)", "L(6,7)"] },
            { tag: "numbers after Z are dropped", d: "M0,0 Z 5,5 L1,1", box: box, rect: at,
              expected: ["M(0,0)", "Z", "L(1,1)"] },
            { tag: "comma decimal is not a decimal", d: "M1,5 2,5", box: box, rect: at, expected: ["M(1,5)", "L(2,5)"] },
            { tag: "tab is not a separator", d: "M1\t2,3 4", box: box, rect: at, expected: ["M(3,4)"] },
            { tag: "empty", d: "", box: box, rect: at, expected: [] },
            { tag: "view box anchored at the top left", d: "M0,0 L100,50", box: Qt.size(100, 50),
              rect: Qt.rect(10, 20, 300, 300), expected: ["M(10,20)", "L(310,170)"] }
        ]
    }
    function test_paths(data) {
        compare(summary(commands(data.d, data.box, data.rect)), data.expected)
    }

    function test_logo_resource() {
        const shape = createTemporaryObject(shapeComponent, this,
            { source: "qrc:/logo/orbel-logo.path", viewBox: Qt.size(2395, 1117) })
        const list = shape.commandsIn(Qt.rect(0, 0, 2395, 1117))
        compare(list.filter(c => c.command === "M").length, 3)
        compare(list.filter(c => c.command === "Z").length, 3)
        compare(list.filter(c => c.command === "C").length, 289)
        compare(list.filter(c => c.command === "L").length, 10)
        for (const c of list) {
            for (const p of c.points) {
                verify(p.x >= 11.48 && p.x <= 2374.03, "x " + p.x)
                verify(p.y >= 25.32 && p.y <= 1094.92, "y " + p.y)
            }
        }
    }
}
