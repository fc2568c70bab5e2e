// Draws a "wispling": a small glowing spirit generated from a name. wisplingFrame(name, ms, value)
// returns one square SVG document. The name picks the colours, the body's wobble and the
// sparks; ms (a continuous clock) moves them; value (0 to 1) is the intro, where the wispling
// grows and fades in. value 0 gives the resting picture.
(function () {
    "use strict";

    function hash(text, salt) {
        // FNV-1a over the UTF-8 bytes, so a name hashes the same whatever its script.
        const bytes = new TextEncoder().encode(String(text));
        let h = 2166136261 ^ salt;
        for (let i = 0; i < bytes.length; i++) {
            h ^= bytes[i];
            h = Math.imul(h, 16777619) >>> 0;
        }
        return h >>> 0;
    }

    function random(seed) {
        let state = seed || 1;
        return function () {
            state ^= state << 13; state >>>= 0;
            state ^= state >>> 17;
            state ^= state << 5; state >>>= 0;
            return state / 4294967296;
        };
    }

    // Qt SVG reads only hex colours, so HSL is turned into #rrggbb here.
    function hsl(h, s, l) {
        h = ((h % 360) + 360) % 360 / 360; s /= 100; l /= 100;
        const q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        function channel(t) {
            if (t < 0) t += 1;
            if (t > 1) t -= 1;
            const c = t < 1 / 6 ? p + (q - p) * 6 * t : t < 1 / 2 ? q : t < 2 / 3 ? p + (q - p) * (2 / 3 - t) * 6 : p;
            const hex = Math.round(c * 255).toString(16);
            return hex.length < 2 ? "0" + hex : hex;
        }
        return "#" + channel(h + 1 / 3) + channel(h) + channel(h - 1 / 3);
    }

    // A number rounded to two decimals. It goes into the document as a number: joining turns it
    // into text without a string of its own in the script's heap.
    function fixed(n) { return Math.round(n * 100) / 100; }

    // The frame's pieces of text and the blob's points, kept from frame to frame: a frame then
    // allocates only its numbers' text and the joined document.
    const pieces = [];
    const xs = [], ys = [];

    // Adds the path data of a closed, smooth blob through `count` points around (cx, cy).
    function blob(cx, cy, radius, wobble, phases, t, count) {
        for (let i = 0; i < count; i++) {
            const angle = (i / count) * Math.PI * 2;
            const r = radius * (1 + wobble * Math.sin(t * 0.0017 + phases[i]) * 0.5
                                  + wobble * 0.5 * Math.sin(t * 0.0011 * (1 + i % 3) + phases[i] * 2));
            xs[i] = cx + Math.cos(angle) * r;
            ys[i] = cy + Math.sin(angle) * r;
        }
        pieces.push("M", fixed(xs[0]), ",", fixed(ys[0]));
        for (let i = 0; i < count; i++) {
            const i0 = (i - 1 + count) % count, i2 = (i + 1) % count, i3 = (i + 2) % count;
            pieces.push(" C", fixed(xs[i] + (xs[i2] - xs[i0]) / 6), ",", fixed(ys[i] + (ys[i2] - ys[i0]) / 6),
                        " ", fixed(xs[i2] - (xs[i3] - xs[i]) / 6), ",", fixed(ys[i2] - (ys[i3] - ys[i]) / 6),
                        " ", fixed(xs[i2]), ",", fixed(ys[i2]));
        }
        pieces.push(" Z");
    }

    // What a name draws with: its colours, the body's shape and the sparks' courses. Worked out
    // once per name (a frame asks again 30 times a second); a few names at most are ever drawn.
    const looks = new Map();
    function looksOf(name) {
        let look = looks.get(name);
        if (look)
            return look;
        const rnd = random(hash(name, 0x9e3779b9));
        const hue = rnd() * 360;
        const hue2 = hue + 40 + rnd() * 80;
        const wobble = 0.06 + rnd() * 0.08;
        const count = 6 + Math.floor(rnd() * 3);
        const phases = [];
        for (let i = 0; i < count; i++) phases.push(rnd() * Math.PI * 2);
        const sparks = [];
        const sparkCount = 3 + Math.floor(rnd() * 3);
        for (let i = 0; i < sparkCount; i++)
            sparks.push({ speed: 0.0004 + rnd() * 0.0006, orbit: 34 + rnd() * 8, angle: rnd() * Math.PI * 2,
                          size: 1.2 + rnd() * 1.6 });
        look = {
            wobble: wobble, count: count, phases: phases, sparks: sparks,
            blinkEvery: 2600 + Math.floor(rnd() * 2400),
            eyeGap: 0.28 + rnd() * 0.08,
            smile: 0.12 + rnd() * 0.1,
            defs: "<defs>"
                + '<radialGradient id="bg" cx="50%" cy="40%" r="70%">'
                + '<stop offset="0%" stop-color="' + hsl(hue, 70, 92) + '"/>'
                + '<stop offset="100%" stop-color="' + hsl(hue2, 60, 80) + '"/></radialGradient>'
                + '<radialGradient id="body" cx="40%" cy="35%" r="75%">'
                + '<stop offset="0%" stop-color="' + hsl(hue, 95, 78) + '"/>'
                + '<stop offset="100%" stop-color="' + hsl(hue2, 80, 52) + '"/></radialGradient>'
                + "</defs>",
            spark: hsl(hue2, 90, 96),
            shadow: hsl(hue2, 40, 40),
            ink: hsl(hue2, 60, 14)
        };
        if (looks.size >= 16)
            looks.clear();
        looks.set(name, look);
        return look;
    }

    // The document is gathered in pieces and joined once: growing one string piece by piece
    // makes the script engine collect its garbage several times a second.
    function wisplingFrame(name, ms, value) {
        const look = looksOf(String(name));
        const t = Number(ms) || 0;
        const v = Math.max(0, Math.min(1, Number(value) || 0));
        const still = v === 0;
        const intro = still ? 1 : v;
        const ease = 1 - Math.pow(1 - intro, 3);
        const clock = still ? 0 : t;

        const bob = Math.sin(clock * 0.0021) * 2.2;
        const cx = 50, cy = 52 + bob;
        const radius = 27 * (0.6 + 0.4 * ease);

        const svg = pieces;
        svg.length = 0;
        svg.push('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">',
                 look.defs, '<circle cx="50" cy="50" r="50" fill="url(#bg)"/>');

        // Sparks orbiting the body.
        for (let i = 0; i < look.sparks.length; i++) {
            const spark = look.sparks[i];
            const angle = spark.angle + clock * spark.speed * (i % 2 ? 1 : -1);
            const glow = 0.45 + 0.35 * Math.sin(clock * 0.003 + i);
            svg.push('<circle cx="', fixed(50 + Math.cos(angle) * spark.orbit), '" cy="',
                     fixed(50 + Math.sin(angle) * spark.orbit * 0.8), '" r="', fixed(spark.size * ease),
                     '" fill="', look.spark, '" opacity="', fixed(glow * ease), '"/>');
        }

        // The body, with a soft shadow under it.
        svg.push('<ellipse cx="50" cy="86" rx="', fixed(18 * ease), '" ry="3" fill="', look.shadow,
                 '" opacity="0.18"/>');
        svg.push('<path d="');
        blob(cx, cy, radius, look.wobble, look.phases, clock, look.count);
        svg.push('" fill="url(#body)" opacity="', fixed(0.4 + 0.6 * ease), '"/>');
        svg.push('<ellipse cx="', fixed(cx - radius * 0.35), '" cy="', fixed(cy - radius * 0.42),
                 '" rx="', fixed(radius * 0.22), '" ry="', fixed(radius * 0.12),
                 '" fill="#ffffff" opacity="0.45"/>');

        // Eyes that blink now and then.
        const inBlink = !still && (t % look.blinkEvery) < 140;
        const eyeGap = radius * look.eyeGap;
        const eyeY = cy - radius * 0.05;
        const eyeH = inBlink ? 0.6 : radius * 0.13;
        const lookAt = still ? 0 : Math.sin(clock * 0.0009) * 1.5;
        for (let side = -1; side <= 1; side += 2) {
            svg.push('<ellipse cx="', fixed(cx + side * eyeGap + lookAt), '" cy="', fixed(eyeY),
                     '" rx="', fixed(radius * 0.085), '" ry="', fixed(eyeH), '" fill="', look.ink, '"/>');
        }
        const smile = radius * look.smile;
        svg.push('<path d="M', fixed(cx - smile), ",", fixed(eyeY + radius * 0.3), " Q", fixed(cx),
                 ",", fixed(eyeY + radius * 0.3 + smile * 0.8), " ", fixed(cx + smile), ",",
                 fixed(eyeY + radius * 0.3), '" stroke="', look.ink,
                 '" stroke-width="1.6" fill="none" stroke-linecap="round"/>');
        svg.push("</svg>");
        return svg.join("");
    }

    globalThis.wisplingFrame = wisplingFrame;
})();
