#!/usr/bin/env python3
"""Writes Orbel/resources/logo/orbel-logo.path: the logo as one SVG path string.

The mark is a stadium (two records side by side under one band) with a hole at the
centre of each cap, drawn with absolute M/L/C/Z commands only, in a 2395 x 1117 box and
meant to be filled with the even-odd rule. Coordinates carry two decimals; a command letter
is followed directly by its first number, x and y are joined by a comma, points by a space.
"""
import math
import pathlib

LEFT, RIGHT, TOP, BOTTOM = 11.48, 2374.03, 25.32, 1094.92


def fmt(x, y):
    # Control points of the round caps would poke a fraction of a unit out of the box; keeping
    # every point inside it changes nothing visible.
    x = min(max(x, LEFT), RIGHT)
    y = min(max(y, TOP), BOTTOM)
    return f"{x:.2f},{y:.2f}"


def arc(cx, cy, r, start, end, segments):
    """Cubic segments approximating a circular arc from angle start to end (radians)."""
    out = []
    step = (end - start) / segments
    k = 4.0 / 3.0 * math.tan(step / 4.0)
    for i in range(segments):
        a0 = start + i * step
        a1 = a0 + step
        p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
        p3 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
        c1 = (p0[0] - k * r * math.sin(a0), p0[1] + k * r * math.cos(a0))
        c2 = (p3[0] + k * r * math.sin(a1), p3[1] - k * r * math.cos(a1))
        out.append("C" + " ".join(fmt(*p) for p in (c1, c2, p3)))
    return out


def stadium():
    r = (BOTTOM - TOP) / 2
    cy = TOP + r
    left_cx, right_cx = LEFT + r, RIGHT - r
    parts = [f"M{fmt(left_cx, TOP)}"]
    # Straight top edge, in five steps, then the right cap, the bottom edge and the left cap.
    for i in range(1, 6):
        parts.append(f"L{fmt(left_cx + (right_cx - left_cx) * i / 5, TOP)}")
    parts += arc(right_cx, cy, r, -math.pi / 2, math.pi / 2, 24)
    for i in range(1, 6):
        parts.append(f"L{fmt(right_cx - (right_cx - left_cx) * i / 5, BOTTOM)}")
    parts += arc(left_cx, cy, r, math.pi / 2, 3 * math.pi / 2, 25)
    parts.append("Z")
    return parts, (left_cx, cy), (right_cx, cy)


def hole(cx, cy, radius, segments):
    parts = [f"M{fmt(cx + radius, cy)}"]
    parts += arc(cx, cy, radius, 0, 2 * math.pi, segments)
    parts.append("Z")
    return parts


def main():
    outline, left, right = stadium()
    path = outline + hole(*left, 300, 120) + hole(*right, 300, 120)
    text = " ".join(path)
    target = pathlib.Path(__file__).resolve().parent.parent / "Orbel/resources/logo/orbel-logo.path"
    target.write_text(text)
    print(f"{target}: {len(text)} characters, "
          f"{sum(p.startswith('C') for p in path)} C, {sum(p.startswith('L') for p in path)} L")


if __name__ == "__main__":
    main()
