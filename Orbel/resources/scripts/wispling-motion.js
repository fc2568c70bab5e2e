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

    function fixed(n) { return (Math.round(n * 100) / 100).toString(); }

    // A closed, smooth blob through `count` points around (cx, cy).
    function blob(cx, cy, radius, wobble, phases, t, count) {
        const points = [];
        for (let i = 0; i < count; i++) {
            const angle = (i / count) * Math.PI * 2;
            const r = radius * (1 + wobble * Math.sin(t * 0.0017 + phases[i]) * 0.5
                                  + wobble * 0.5 * Math.sin(t * 0.0011 * (1 + i % 3) + phases[i] * 2));
            points.push([cx + Math.cos(angle) * r, cy + Math.sin(angle) * r]);
        }
        let d = "";
        for (let i = 0; i < count; i++) {
            const p0 = points[(i - 1 + count) % count], p1 = points[i];
            const p2 = points[(i + 1) % count], p3 = points[(i + 2) % count];
            if (i === 0) d += "M" + fixed(p1[0]) + "," + fixed(p1[1]);
            const c1 = [p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6];
            const c2 = [p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6];
            d += " C" + fixed(c1[0]) + "," + fixed(c1[1]) + " " + fixed(c2[0]) + "," + fixed(c2[1])
               + " " + fixed(p2[0]) + "," + fixed(p2[1]);
        }
        return d + " Z";
    }

    function wisplingFrame(name, ms, value) {
        const rnd = random(hash(name, 0x9e3779b9));
        const t = Number(ms) || 0;
        const v = Math.max(0, Math.min(1, Number(value) || 0));
        const still = v === 0;
        const intro = still ? 1 : v;
        const ease = 1 - Math.pow(1 - intro, 3);
        const clock = still ? 0 : t;

        const hue = rnd() * 360;
        const hue2 = hue + 40 + rnd() * 80;
        const wobble = 0.06 + rnd() * 0.08;
        const count = 6 + Math.floor(rnd() * 3);
        const phases = [];
        for (let i = 0; i < count; i++) phases.push(rnd() * Math.PI * 2);

        const bob = Math.sin(clock * 0.0021) * 2.2;
        const cx = 50, cy = 52 + bob;
        const radius = 27 * (0.6 + 0.4 * ease);

        let svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">';
        svg += "<defs>";
        svg += '<radialGradient id="bg" cx="50%" cy="40%" r="70%">'
             + '<stop offset="0%" stop-color="' + hsl(hue, 70, 92) + '"/>'
             + '<stop offset="100%" stop-color="' + hsl(hue2, 60, 80) + '"/></radialGradient>';
        svg += '<radialGradient id="body" cx="40%" cy="35%" r="75%">'
             + '<stop offset="0%" stop-color="' + hsl(hue, 95, 78) + '"/>'
             + '<stop offset="100%" stop-color="' + hsl(hue2, 80, 52) + '"/></radialGradient>';
        svg += "</defs>";
        svg += '<circle cx="50" cy="50" r="50" fill="url(#bg)"/>';

        // Sparks orbiting the body.
        const sparks = 3 + Math.floor(rnd() * 3);
        for (let i = 0; i < sparks; i++) {
            const speed = 0.0004 + rnd() * 0.0006;
            const orbit = 34 + rnd() * 8;
            const angle = rnd() * Math.PI * 2 + clock * speed * (i % 2 ? 1 : -1);
            const size = 1.2 + rnd() * 1.6;
            const glow = 0.45 + 0.35 * Math.sin(clock * 0.003 + i);
            svg += '<circle cx="' + fixed(50 + Math.cos(angle) * orbit) + '" cy="'
                 + fixed(50 + Math.sin(angle) * orbit * 0.8) + '" r="' + fixed(size * ease)
                 + '" fill="' + hsl(hue2, 90, 96) + '" opacity="' + fixed(glow * ease) + '"/>';
        }

        // The body, with a soft shadow under it.
        svg += '<ellipse cx="50" cy="86" rx="' + fixed(18 * ease) + '" ry="3" fill="'
             + hsl(hue2, 40, 40) + '" opacity="0.18"/>';
        svg += '<path d="' + blob(cx, cy, radius, wobble, phases, clock, count)
             + '" fill="url(#body)" opacity="' + fixed(0.4 + 0.6 * ease) + '"/>';
        svg += '<ellipse cx="' + fixed(cx - radius * 0.35) + '" cy="' + fixed(cy - radius * 0.42)
             + '" rx="' + fixed(radius * 0.22) + '" ry="' + fixed(radius * 0.12)
             + '" fill="#ffffff" opacity="0.45"/>';

        // Eyes that blink now and then.
        const blinkEvery = 2600 + Math.floor(rnd() * 2400);
        const inBlink = !still && (t % blinkEvery) < 140;
        const eyeGap = radius * (0.28 + rnd() * 0.08);
        const eyeY = cy - radius * 0.05;
        const eyeH = inBlink ? 0.6 : radius * 0.13;
        const look = still ? 0 : Math.sin(clock * 0.0009) * 1.5;
        for (const side of [-1, 1]) {
            svg += '<ellipse cx="' + fixed(cx + side * eyeGap + look) + '" cy="' + fixed(eyeY)
                 + '" rx="' + fixed(radius * 0.085) + '" ry="' + fixed(eyeH)
                 + '" fill="' + hsl(hue2, 60, 14) + '"/>';
        }
        const smile = radius * (0.12 + rnd() * 0.1);
        svg += '<path d="M' + fixed(cx - smile) + "," + fixed(eyeY + radius * 0.3) + " Q" + fixed(cx)
             + "," + fixed(eyeY + radius * 0.3 + smile * 0.8) + " " + fixed(cx + smile) + ","
             + fixed(eyeY + radius * 0.3) + '" stroke="' + hsl(hue2, 60, 14)
             + '" stroke-width="1.6" fill="none" stroke-linecap="round"/>';
        svg += "</svg>";
        return svg;
    }

    globalThis.wisplingFrame = wisplingFrame;
})();
