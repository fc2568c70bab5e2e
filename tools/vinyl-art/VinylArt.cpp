/*
 * Paints record, cassette, reel hub, tonearm and sample cover pictures entirely in code, each into
 * a new QImage that the caller receives. Records are computed pixel by pixel: lookFor() picks a
 * material function with groove and gloss values, surfaceAt() adds light and shade by radius, and
 * record() combines them with soft edges. The materials rest on a chain from hash() through
 * noise() and fbm() to marble(), with fixed seeds and no shared state. The other pictures are
 * layered with QPainter from back to front, so the order of drawing decides what covers what.
 */
#include "VinylArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace VinylArt {

namespace {

// --- Small numeric helpers ---------------------------------------------------------------------

struct Rgb
{
    // Nominally 0 to 1, but shading can push a channel outside that range; channel() clamps it
    // when the pixel is written.
    double r = 0, g = 0, b = 0;
};

// t is not clamped here, so a value outside 0 to 1 runs past the end colours; callers clamp where
// their noise could do that.
Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb &c, double k)
{
    return {c.r * k, c.g * k, c.b * k};
}

// Adds the same amount to each channel, which acts as white light and not as a stronger tint.
Rgb plus(const Rgb &c, double k)
{
    return {c.r + k, c.g + k, c.b + k};
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// The edges may be given in falling order, which turns the step round: smoothstep(-0.78, -0.86,
// -0.80) has t = 0.25 and returns about 0.16, rising as v falls. They must differ, or the division
// has no meaning.
double smoothstep(double a, double b, double v)
{
    const double t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

Rgb hex(uint32_t rgb)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// A colour ramp through evenly spaced stops.
Rgb ramp(std::initializer_list<Rgb> stops, double t)
{
    // Needs two stops or more, since size() - 2 is unsigned and would wrap. With four stops t =
    // 0.5 becomes 1.5, halfway between the second and third; t = 1 becomes 3, and the min keeps i
    // at 2 so that mix() returns the last stop.
    const std::vector<Rgb> list(stops);
    t = clamp01(t) * double(list.size() - 1);
    const size_t i = std::min(size_t(t), list.size() - 2);
    return mix(list[i], list[i + 1], t - double(i));
}

// Integer hash (no library generator: the pixels must not depend on the standard library).
uint32_t hash(int32_t x, int32_t y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, and negative coordinates convert modulo 2^32, so
    // lattice points left of and above the centre hash as well as the others.
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    // The shifts carry high bits down and the multiplications carry low bits up, so neighbouring
    // lattice points get unrelated values.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Gradient noise in about -0.7 … 0.7.
double noise(double x, double y, uint32_t seed)
{
    // floor() and not a plain cast, which would round towards zero: x = -0.3 belongs to cell -1
    // with dx = 0.7. A cast would make the pattern break at the axes through the disc's centre.
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const double dx = x - fx, dy = y - fy;
    auto corner = [&](int cx, int cy) {
        // The hash becomes an angle from 0 to a full turn. The corner's share is the dot product
        // of that unit direction with the offset from the corner, so the noise is zero at the
        // lattice points themselves.
        const double a = double(hash(ix + cx, iy + cy, seed)) * (2 * M_PI / 4294967296.0);
        return std::cos(a) * (dx - cx) + std::sin(a) * (dy - cy);
    };
    // Slope and curvature are zero at 0 and 1, so no cell borders show in the pressed material.
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(dx), v = fade(dy);
    // Blends along x on the upper and lower side of the cell; the return then blends the two along
    // y.
    const double a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * u;
    const double b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * u;
    return a + (b - a) * v;
}

// Sums finer and weaker layers of noise. The weights 0.5, 0.25 and so on add up to less than 1, so
// five octaves stay within about -0.68 to 0.68 and callers shift and scale that to what they need.
double fbm(double x, double y, uint32_t seed, int octaves = 5)
{
    double sum = 0, amplitude = 0.5, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * noise(x * frequency, y * frequency, seed + uint32_t(i) * 101);
        amplitude *= 0.5;
        // Slightly more than doubling keeps the octaves' lattices from lining up, where their
        // common zeros would show as a grid.
        frequency *= 2.03;
    }
    return sum;
}

// Noise pulled along itself: the swirls of marbled vinyl.
double marble(double x, double y, uint32_t seed, double warp)
{
    // Two separate fields shift x and y; the offsets and seeds keep them unrelated. A warp of 0
    // gives plain fbm, larger values curl the pattern more. One call costs three fbm sums of five
    // octaves, the bulk of the work for a marbled pixel.
    const double qx = fbm(x, y, seed);
    const double qy = fbm(x + 5.2, y + 1.3, seed + 7);
    return fbm(x + warp * qx, y + warp * qy, seed + 13);
}

// A deterministic sequence in [0, 1).
class Sequence
{
public:
    explicit Sequence(uint64_t seed) : m_state(seed) {}
    double next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the result
        // stays below 1.
        return double(z >> 11) / 9007199254740992.0;
    }

private:
    uint64_t m_state;
};

// Paint splashes: blobs with ragged edges and the small drops flung around them, in disc units.
struct Splash
{
    // Centre and nominal radius, with the disc's radius as 1; splashCover() makes the edge ragged
    // around that radius.
    double x, y, radius;
    uint32_t seed;
};

// Big blobs come first and drops after them from one sequence, three draws each, so a change in
// the number of blobs moves the later splashes too.
std::vector<Splash> splashes(uint64_t seed, int blobs, int drops, double blobSize, double dropSize)
{
    Sequence random(seed);
    std::vector<Splash> out;
    for (int i = 0; i < blobs + drops; ++i) {
        const bool drop = i >= blobs;
        const double angle = random.next() * 2 * M_PI;
        // The square root spreads the centres evenly by area; without it they would crowd around
        // the middle. A draw of 0.25 gives 0.49, and 0.98 keeps centres inside the rim.
        const double distance = std::sqrt(random.next()) * 0.98;
        // Sizes vary from 0.35 to 1.35 times the nominal one: a blob size of 0.16 gives radii of
        // 0.056 to 0.216.
        const double size = (drop ? dropSize : blobSize) * (0.35 + random.next());
        out.push_back({distance * std::cos(angle), distance * std::sin(angle), size, uint32_t(seed + i * 31)});
    }
    return out;
}

// How much of a splash covers (u, v): 0 outside, 1 inside, a narrow soft edge between.
double splashCover(const std::vector<Splash> &list, double u, double v)
{
    double cover = 0;
    for (const Splash &s : list) {
        const double dx = u - s.x, dy = v - s.y;
        const double d2 = dx * dx + dy * dy;
        // Leaves out splashes farther away than about 1.6 radii before the costly noise; the
        // ragged edge itself swings out to about 1.3 radii.
        if (d2 > s.radius * s.radius * 2.6)
            continue;
        // Offsets are divided by the radius, so a tiny drop is as ragged in proportion as a large
        // blob, and the seed gives each its own outline.
        const double edge = s.radius * (1 + 0.45 * fbm(dx / s.radius * 1.7, dy / s.radius * 1.7, s.seed, 3));
        // The edges are in falling order, so cover rises inwards. Taking the maximum lets
        // overlapping splashes merge instead of adding up past 1.
        cover = std::max(cover, smoothstep(edge + 0.003, edge - 0.003, std::sqrt(d2)));
    }
    return cover;
}

// --- Record looks ------------------------------------------------------------------------------

// The pressed material at a point of the disc (u, v in radii from the centre).
using Material = std::function<Rgb(double u, double v)>;

struct Look
{
    // Called once for each pixel the disc touches. Anything it needs must be captured by value, as
    // it outlives lookFor().
    Material material;
    double grooveDepth;   // how much the grooves darken and lighten the material
    double gloss;         // light the smooth bands and the rim catch
};

// An unknown name falls through to the black record without any error; isRecordLook() tells the
// two cases apart. A new look needs a branch here and an entry in recordLooks().
Look lookFor(const QString &name)
{
    if (name == QLatin1String("default-white")) {
        return {[](double u, double v) {
                    // Pearl: a faint drift between warm and cool whites.
                    const double n = fbm(u * 2.2, v * 2.2, 3);
                    return mix(hex(0xF1EFEA), hex(0xE4E7EC), clamp01(0.5 + n));
                },
                0.07, 0.05};
    }
    if (name == QLatin1String("zebra")) {
        // The 79 splashes are made once here and copied into the lambda, so they are not built
        // again for each pixel.
        const auto drops = splashes(41, 9, 70, 0.16, 0.025);
        return {[drops](double u, double v) {
                    const double m = marble(u * 1.6, v * 1.6, 11, 1.4);
                    // The narrow step around zero turns smooth noise into black and white areas
                    // with a thin soft border.
                    double white = smoothstep(-0.03, 0.03, m);
                    const double splash = splashCover(drops, u, v);
                    // Splashes land in the opposite colour of what lies under them.
                    white = white * (1 - splash) + (1 - white) * splash;
                    return mix(hex(0x111112), hex(0xF2F1EE), white);
                },
                0.12, 0.06};
    }
    if (name == QLatin1String("ice-ocean")) {
        return {[](double u, double v) {
                    const double m = marble(u * 1.9, v * 1.9, 23, 2.2);
                    // The sixth power thins the bands into veins: a sine of 0.9 still gives 0.53,
                    // but 0.5 gives under 0.02.
                    const double vein = std::pow(std::abs(std::sin((u * 1.3 + v * 0.4 + m * 3.2) * 3.4)), 6);
                    // Noise of 0 lands in the middle of the ramp; the factor 1.1 spreads it
                    // towards both ends, and ramp() clamps what goes beyond.
                    Rgb c = ramp({hex(0x0B2A5B), hex(0x1560A8), hex(0x6FB7E6), hex(0xDDF0FB)}, 0.5 + m * 1.1);
                    return mix(c, hex(0xF7FBFF), vein * 0.85);
                },
                0.1, 0.06};
    }
    if (name == QLatin1String("crimson")) {
        const auto blobs = splashes(77, 14, 160, 0.11, 0.018);
        return {[blobs](double u, double v) {
                    const double n = fbm(u * 3, v * 3, 31);
                    const Rgb red = mix(hex(0x8E0B16), hex(0xC41A24), clamp01(0.5 + n * 1.4));
                    const double splash = splashCover(blobs, u, v);
                    // Varies twice as finely as the red beneath it, so single splashes can shift
                    // between orange and yellow.
                    const double heat = clamp01(0.5 + fbm(u * 6, v * 6, 37) * 1.6);
                    return mix(red, mix(hex(0xF26A1B), hex(0xFFB03A), heat), splash);
                },
                0.12, 0.06};
    }
    if (name == QLatin1String("hot-pink")) {
        return {[](double u, double v) {
                    const double m = marble(u * 1.5, v * 1.5, 53, 2.6);
                    // The marble value bends the straight stripes of the sine into swirls; the
                    // thresholds below then cut each wave into colours.
                    const double band = std::sin((u * 0.8 - v * 1.1 + m * 4.0) * 4.2);
                    Rgb c = hex(0xF0307F);
                    c = mix(c, hex(0xFF7AB6), smoothstep(0.2, 0.6, band) * 0.6);
                    // Laid over the lighter pink, which has reached its full 0.6 by a band of 0.6,
                    // so black takes the crest of each wave. White takes the trough, below about
                    // -0.78.
                    c = mix(c, hex(0x141014), smoothstep(0.72, 0.8, band));
                    c = mix(c, hex(0xFBF3F7), smoothstep(-0.78, -0.86, band));
                    return c;
                },
                0.11, 0.06};
    }
    if (name == QLatin1String("nebula")) {
        return {[](double u, double v) {
                    const double m = marble(u * 1.7, v * 1.7, 61, 3.0);
                    // Sampling at a place moved by the marble value makes the pale storms follow
                    // the swirls.
                    const double storm = fbm(u * 5 + m * 2, v * 5 - m * 2, 67);
                    Rgb c = ramp({hex(0x1A0A2E), hex(0x4B1F7A), hex(0x7C43B8), hex(0xC9C6D6)}, 0.45 + m * 1.3);
                    return mix(c, hex(0xE6E6EE), smoothstep(0.18, 0.34, storm) * 0.7);
                },
                0.12, 0.07};
    }
    // "default": deep black.
    return {[](double u, double v) {
                // The drift is tiny, about two steps of 255 either way. The groove depth is much
                // larger than in the other looks because shade multiplies the material, and on
                // near-black a small factor would hardly show.
                const double n = fbm(u * 4, v * 4, 5);
                return plus(hex(0x0E0E10), n * 0.012);
            },
            0.45, 0.05};
}

// Light and shade of the cut surface at a radius (disc units): fine grooves in the programme
// bands, smooth gaps between tracks, smooth lead-in and run-out, and a bevelled rim.
struct Surface
{
    double shade;   // multiplies the material
    double light;   // added to it
};

// rho runs from the centre to 1 at the edge. The zones are tested from the outside in: rim, then
// the smooth rings, then what remains as grooves.
Surface surfaceAt(double rho, double radiusPixels, const Look &look, double label)
{
    const double runOut = label + 0.06;
    if (rho >= 0.985) {
        // Across the bevel the material darkens steadily to 0.75 while the light peaks in the
        // middle: rho = 0.9925 gives t = 0.5, shade 0.875 and light 2.2 times the gloss.
        const double t = (rho - 0.985) / 0.015;
        return {1.0 - 0.25 * t, look.gloss * 2.2 * std::sin(t * M_PI)};
    }
    if (rho >= 0.955 || rho < runOut)
        return {1.0, look.gloss * 0.6};
    // A groove every three pixels or so, whatever the image's size.
    const double fine = std::sin(rho * radiusPixels * 2 * M_PI / 3.1);
    // Only the radius varies in this noise, so it forms closed rings. The fixed 0.5 keeps it
    // between lattice rows.
    const double bands = fbm(rho * 90, 0.5, 97, 3);
    double shade = 1 + look.grooveDepth * (0.35 * fine + 0.9 * bands);
    double light = look.gloss * 0.35 * (fine * 0.5 + 0.5);
    for (const double gap : {0.53, 0.64, 0.755, 0.87}) {
        // A narrow bell around each gap: 1 at its centre and about 0.37 at 0.0045 away. It pulls
        // the shade back to 1, which wipes out the grooves there, and adds gloss.
        const double g = std::exp(-std::pow((rho - gap) / 0.0045, 2));
        shade = shade * (1 - g) + g;
        light += g * look.gloss * 1.6;
    }
    return {shade, light};
}

uint8_t channel(double v)
{
    // Clamping before rounding keeps the value within 0 to 255, so a highlight of 1.08 becomes 255
    // and does not wrap to a dark pixel.
    return uint8_t(std::lround(clamp01(v) * 255));
}

// --- Painting helpers ----------------------------------------------------------------------------

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and these pictures leave parts untouched that have to
    // stay clear.
    image.fill(Qt::transparent);
    return image;
}

// The quick change between 0.45 and 0.55 imitates the horizon line reflected in polished metal.
// The two points should span the part across its thickness.
QLinearGradient metal(QPointF from, QPointF to, QColor light, QColor dark)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, light);
    g.setColorAt(0.45, light.darker(115));
    g.setColorAt(0.55, dark.lighter(120));
    g.setColorAt(1, dark);
    return g;
}

// The light spot sits up and to the left. The turn for the slot is undone at the end, but the pen
// and brush set before save() stay changed for the caller.
void screw(QPainter &p, QPointF at, double radius, double angle)
{
    QRadialGradient g(at - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    g.setColorAt(0, QColor(0xB8, 0xB8, 0xBE));
    g.setColorAt(1, QColor(0x55, 0x55, 0x5C));
    p.setPen(QPen(QColor(0x18, 0x18, 0x1B), radius * 0.12));
    p.setBrush(g);
    p.drawEllipse(at, radius, radius);
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(QPen(QColor(0x2A, 0x2A, 0x2E), radius * 0.22, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-radius * 0.6, 0), QPointF(radius * 0.6, 0));
    p.drawLine(QPointF(0, -radius * 0.6), QPointF(0, radius * 0.6));
    p.restore();
}

} // namespace

// "default" has no branch of its own in lookFor(); it is what remains when no other name matches.
QStringList recordLooks()
{
    return {QStringLiteral("default"), QStringLiteral("default-white"), QStringLiteral("zebra"),
            QStringLiteral("ice-ocean"), QStringLiteral("crimson"), QStringLiteral("hot-pink"),
            QStringLiteral("nebula")};
}

bool isRecordLook(const QString &look)
{
    // Compares whole names including case, so "Zebra" is not a look.
    return recordLooks().contains(look);
}

QImage record(const QString &lookName, const Disc &disc)
{
    // Resolved once before the loops, since building the splashes for each pixel would be very
    // slow.
    const Look look = lookFor(lookName);
    QImage image = transparentImage(disc.width, disc.height);
    const double labelRadius = disc.label;   // label diameter ÷ disc diameter = label radius ÷ disc radius
    for (int py = 0; py < disc.height; ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        // Measures from the middle of the pixel, hence the half, so the disc stays centred on
        // disc.x and disc.y.
        const double dy = py + 0.5 - disc.y;
        // Rows clear of the disc keep their transparent fill; the extra pixel leaves room for the
        // soft edge.
        if (std::abs(dy) > disc.r + 1)
            continue;
        for (int px = 0; px < disc.width; ++px) {
            const double dx = px + 0.5 - disc.x;
            const double distance = std::hypot(dx, dy);
            // Coverage of the pixel by the ring between the label hole and the outer edge.
            const double alpha = clamp01(disc.r - distance + 0.5)
                               * clamp01(distance - labelRadius * disc.r + 0.5);
            // Also skips the label's hole, where the second factor is 0. A pixel whose centre lies
            // right on the outer edge has alpha 0.5.
            if (alpha <= 0)
                continue;
            const double u = dx / disc.r, v = dy / disc.r, rho = distance / disc.r;
            const Surface s = surfaceAt(rho, disc.r, look, labelRadius);
            // Shade multiplies and so keeps the material's hue; light is added afterwards and
            // pulls it towards white.
            const Rgb c = plus(scaled(look.material(u, v), s.shade), s.light);
            const int a = int(std::lround(alpha * 255));
            // The format stores premultiplied colour, so channels are scaled by alpha first: white
            // at alpha 0.5 is stored as 128 with alpha 128. Unscaled values would give the rim a
            // bright fringe.
            line[px] = qRgba(channel(c.r * alpha), channel(c.g * alpha), channel(c.b * alpha), a);
        }
    }
    return image;
}

QImage cassette()
{
    constexpr int width = 1470, height = 1070;
    // Tape packs and hub holes both use these centres, so they move together.
    const QPointF hubs[2] = {{451, 499.5}, {1015, 500.5}};
    QImage image = transparentImage(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Shell.
    const QRectF shell(8, 8, width - 16, height - 16);
    QLinearGradient body(shell.topLeft(), shell.bottomLeft());
    body.setColorAt(0, QColor(0x3A, 0x3A, 0x40));
    body.setColorAt(1, QColor(0x22, 0x22, 0x27));
    p.setPen(QPen(QColor(0x12, 0x12, 0x15), 6));
    p.setBrush(body);
    p.drawRoundedRect(shell, 46, 46);
    p.setPen(QPen(QColor(255, 255, 255, 28), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(shell.adjusted(10, 10, -10, -10), 38, 38);

    // Paper label with writing lines and a colour band; no maker's mark.
    const QRectF label(78, 70, width - 156, 700);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEF, 0xE9, 0xDB));
    p.drawRoundedRect(label, 24, 24);
    p.setPen(QPen(QColor(0xB9, 0xB1, 0xA0), 3));
    for (const double y : {150.0, 220.0, 290.0})
        p.drawLine(QPointF(label.left() + 60, y), QPointF(label.right() - 60, y));
    const QColor bands[3] = {QColor(0xE0, 0x6C, 0x3C), QColor(0xE9, 0xA6, 0x3A), QColor(0x3A, 0x8C, 0x8C)};
    for (int i = 0; i < 3; ++i) {
        // Bands start at y = 640, 674 and 708, each 30 high with a gap of 4, and end at 738, above
        // the label's lower edge at 770.
        p.fillRect(QRectF(label.left(), 640 + i * 34, label.width(), 30), bands[i]);
    }
    // Side marker: a filled triangle in the label's corner.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2A, 0x2E));
    QPolygonF marker;
    marker << QPointF(label.left() + 40, 600) << QPointF(label.left() + 100, 600) << QPointF(label.left() + 70, 550);
    p.drawPolygon(marker);

    // The window over the reels: smoked plastic, the tape wound on each hub, the hub holes.
    QPainterPath window;
    // The corner radius is half the height of 240, so both ends are full half circles.
    window.addRoundedRect(QRectF(270, 380, 930, 240), 120, 120);
    p.setPen(QPen(QColor(0x0E, 0x0E, 0x10), 8));
    p.setBrush(QColor(0x17, 0x15, 0x16));
    p.drawPath(window);
    p.save();
    // The larger pack reaches from y = 264 to 735 but the window spans 380 to 620; without the
    // clip the tape would spill over the label.
    p.setClipPath(window);
    // Unequal radii show a tape partly played. Together they make 400, less than the 564 between
    // the hubs, so the packs do not touch.
    const double packs[2] = {235, 165};
    for (int i = 0; i < 2; ++i) {
        QRadialGradient tape(hubs[i], packs[i]);
        tape.setColorAt(0, QColor(0x5A, 0x3A, 0x26));
        tape.setColorAt(0.95, QColor(0x3E, 0x27, 0x1A));
        tape.setColorAt(1, QColor(0x2A, 0x1B, 0x12));
        p.setPen(Qt::NoPen);
        p.setBrush(tape);
        p.drawEllipse(hubs[i], packs[i], packs[i]);
        p.setPen(QPen(QColor(255, 220, 190, 22), 2));
        p.setBrush(Qt::NoBrush);
        // Winding rings start just outside the 100 pixel hub hole and stop before the pack's edge:
        // nine on the left, four on the right.
        for (double r = 110; r < packs[i]; r += 14)
            p.drawEllipse(hubs[i], r, r);
    }
    // A pane of light across the window.
    QLinearGradient glare(QPointF(270, 380), QPointF(700, 620));
    glare.setColorAt(0, QColor(255, 255, 255, 30));
    glare.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glare);
    p.drawPath(window);
    p.restore();
    // Painted after the clip is lifted and over the tape and glare, so the holes stay plain dark.
    for (const QPointF &hub : hubs) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0A, 0x0A, 0x0B));
        p.drawEllipse(hub, 100, 100);
    }

    // Head opening at the bottom, with its holes.
    QPolygonF head;
    // The lower corners lie at height - 8, right on the shell's bottom edge, so the opening joins
    // the outline.
    head << QPointF(380, height - 8) << QPointF(470, 880) << QPointF(1000, 880) << QPointF(1090, height - 8);
    p.setPen(QPen(QColor(0x14, 0x14, 0x17), 5));
    p.setBrush(QColor(0x30, 0x30, 0x36));
    p.drawPolygon(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0C, 0x0C, 0x0E));
    for (const double x : {540.0, 735.0, 930.0})
        p.drawRoundedRect(QRectF(x - 38, 960, 76, 56), 10, 10);
    for (const double x : {630.0, 840.0})
        p.drawEllipse(QPointF(x, 990), 22, 22);

    // Each screw has its own angle, as if turned by hand. They come last and sit on top of the
    // shell and the head opening.
    screw(p, {60, 60}, 24, 20);
    screw(p, {width - 60.0, 60}, 24, 65);
    screw(p, {60, height - 60.0}, 24, 40);
    screw(p, {width - 60.0, height - 60.0}, 24, 10);
    screw(p, {735, 930}, 20, 30);
    p.end();
    return image;
}

QImage reelHub()
{
    constexpr int width = 1274, height = 1234;
    const QPointF centre(632, 616);
    constexpr double radius = 543;
    QImage image = transparentImage(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The flange: a white plastic ring with three round windows, the centre hole left open.
    QPainterPath flange;
    flange.addEllipse(centre, radius, radius);
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.34, radius * 0.34);
    // The openings are cut out of the path and not painted over, so whatever lies behind the
    // picture shows through them.
    flange = flange.subtracted(hole);
    for (int i = 0; i < 3; ++i) {
        // Windows sit at 30, 150 and 270 degrees. With y pointing down, 270 is straight up, where
        // the clamp slot runs into that window.
        const double a = qDegreesToRadians(30.0 + i * 120.0);
        QPainterPath window;
        window.addEllipse(centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.68, radius * 0.15, radius * 0.15);
        flange = flange.subtracted(window);
    }
    // The leader clamp: a slot cut into the rim on one side only.
    QPainterPath clamp;
    // Begins 1% of the radius outside the rim; a cut flush with the edge could leave a thin sliver
    // of plastic.
    clamp.addRect(QRectF(centre.x() - radius * 0.09, centre.y() - radius * 1.01, radius * 0.18, radius * 0.3));
    flange = flange.subtracted(clamp);

    QRadialGradient plastic(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.5);
    plastic.setColorAt(0, QColor(0xFA, 0xF9, 0xF6));
    plastic.setColorAt(1, QColor(0xCF, 0xCC, 0xC4));
    // The cuts belong to the same path, so this pen outlines the holes and the slot as well as the
    // rim.
    p.setPen(QPen(QColor(0x8A, 0x86, 0x7E), 10));
    p.setBrush(plastic);
    p.drawPath(flange);

    // Six teeth reaching into the centre hole.
    p.setPen(QPen(QColor(0x8A, 0x86, 0x7E), 6));
    p.setBrush(QColor(0xE2, 0xDF, 0xD8));
    for (int i = 0; i < 6; ++i) {
        // Restoring after each tooth makes the angles absolute; otherwise 60, 120 and so on would
        // add up.
        p.save();
        p.translate(centre);
        p.rotate(i * 60.0);
        // Spans 0.2 to 0.36 of the radius while the hole ends at 0.34, so each tooth overlaps the
        // ring and leaves no gap.
        p.drawRect(QRectF(radius * 0.2, -radius * 0.045, radius * 0.16, radius * 0.09));
        p.restore();
    }

    // A painted mark on one side, so a turning reel reads as turning.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x4A, 0x2A));
    p.save();
    p.translate(centre);
    // Turns the wedge to point straight down, opposite the clamp slot and between two windows.
    p.rotate(90);
    QPainterPath wedge;
    wedge.moveTo(radius * 0.42, 0);
    // Sweeps 24 degrees along the outer arc, and the next call sweeps back along the inner one,
    // which closes a ring segment from 0.42 to 0.92 of the radius.
    wedge.arcTo(QRectF(-radius * 0.92, -radius * 0.92, radius * 1.84, radius * 1.84), -12, 24);
    wedge.arcTo(QRectF(-radius * 0.42, -radius * 0.42, radius * 0.84, radius * 0.84), 12, -24);
    wedge.closeSubpath();
    p.drawPath(wedge);
    p.restore();
    p.end();
    return image;
}

QImage tonearm()
{
    constexpr int width = 1224, height = 816;
    // Pivot and needle share y = 390, so the arm lies level, and the fixed coordinates below are
    // centred on that line. Moving either point means moving those as well.
    const QPointF pivot(1039, 390);
    const QPointF needle(30, 390);
    QImage image = transparentImage(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Base plate and bearing around the pivot.
    QRadialGradient plate(pivot - QPointF(40, 50), 190);
    plate.setColorAt(0, QColor(0x4A, 0x4A, 0x52));
    plate.setColorAt(1, QColor(0x24, 0x24, 0x29));
    p.setPen(QPen(QColor(0x16, 0x16, 0x1A), 6));
    p.setBrush(plate);
    p.drawEllipse(pivot, 150, 150);
    p.setPen(QPen(QColor(255, 255, 255, 40), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(pivot, 138, 138);

    // Counterweight behind the pivot.
    const QRectF weight(1090, 318, 124, 144);
    p.setPen(QPen(QColor(0x3C, 0x3C, 0x42), 5));
    p.setBrush(metal(weight.topLeft(), weight.bottomLeft(), QColor(0xE4, 0xE4, 0xE8), QColor(0x74, 0x74, 0x7C)));
    p.drawRoundedRect(weight, 18, 18);
    p.setPen(QPen(QColor(0x5A, 0x5A, 0x62), 3));
    for (double x = 1112; x < 1200; x += 18)
        p.drawLine(QPointF(x, 326), QPointF(x, 454));
    // The stub that carries it.
    p.setPen(Qt::NoPen);
    // Only y differs between the gradient's points, so the shading runs across the stub; 372 and
    // 408 are its upper and lower edges.
    p.setBrush(metal({0, 372}, {0, 408}, QColor(0xD8, 0xD8, 0xDE), QColor(0x6C, 0x6C, 0x74)));
    // Runs 2 pixels into the weight to hide the seam; the bearing cap covers the other end later.
    p.drawRect(QRectF(pivot.x(), 372, 1090 - pivot.x() + 2, 36));

    // The arm tube from the pivot to the headshell.
    p.setPen(QPen(QColor(0x4A, 0x4A, 0x52), 3));
    p.setBrush(metal({0, 376}, {0, 404}, QColor(0xF2, 0xF2, 0xF5), QColor(0x82, 0x82, 0x8A)));
    p.drawRoundedRect(QRectF(150, 376, pivot.x() - 150, 28), 14, 14);

    // Bearing cap over the tube's end.
    QRadialGradient cap(pivot - QPointF(22, 24), 80);
    cap.setColorAt(0, QColor(0xF4, 0xF4, 0xF6));
    cap.setColorAt(1, QColor(0x70, 0x70, 0x78));
    p.setPen(QPen(QColor(0x30, 0x30, 0x36), 5));
    p.setBrush(cap);
    p.drawEllipse(pivot, 64, 64);
    p.setBrush(QColor(0x26, 0x26, 0x2B));
    p.drawEllipse(pivot, 22, 22);

    // Headshell with its finger lift, and the cartridge whose stylus sits on the needle point.
    QPainterPath shell;
    shell.moveTo(needle + QPointF(-12, -42));
    // The shell narrows from 84 pixels at the needle to 48 here, and overlaps the tube, which
    // starts at x = 150, by 26 pixels.
    shell.lineTo(QPointF(176, 366));
    shell.lineTo(QPointF(176, 414));
    shell.lineTo(needle + QPointF(-12, 42));
    shell.closeSubpath();
    p.setPen(QPen(QColor(0x0E, 0x0E, 0x10), 4));
    p.setBrush(metal({0, 348}, {0, 432}, QColor(0x4C, 0x4C, 0x54), QColor(0x1A, 0x1A, 0x1E)));
    p.drawPath(shell);
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xCE), 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(70, 350), QPointF(120, 300));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x3A, 0x2B));
    p.drawRoundedRect(QRectF(needle.x() + 8, 374, 86, 32), 6, 6);
    p.setBrush(QColor(0xF0, 0xF0, 0xF2));
    // Drawn last and centred exactly on the needle point, so it stays visible over the shell.
    p.drawEllipse(needle, 7, 7);
    p.end();
    return image;
}

QImage sampleCover(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the picture is drawn on a 600 by 600 sheet: a side of 300 halves each length,
    // line widths included.
    p.scale(side / 600.0, side / 600.0);
    // Dusk over hills, a low sun and a ring around it.
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x1E, 0x1B, 0x4B));
    sky.setColorAt(0.55, QColor(0xC2, 0x41, 0x6B));
    sky.setColorAt(1, QColor(0xFB, 0x92, 0x3C));
    // The image was not filled, so the sky has to cover the whole sheet before anything else.
    p.fillRect(QRectF(0, 0, 600, 600), sky);
    // The gradient is wider than the disc of 110, so the rim stops at about 92% of the way to the
    // outer colour.
    QRadialGradient sun(QPointF(300, 330), 120);
    sun.setColorAt(0, QColor(0xFF, 0xF1, 0xC1));
    sun.setColorAt(1, QColor(0xFD, 0xBA, 0x74));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(300, 330), 110, 110);
    p.setPen(QPen(QColor(255, 241, 193, 120), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(300, 330), 160, 160);
    const QColor hills[3] = {QColor(0x7C, 0x2D, 0x5A), QColor(0x4C, 0x1D, 0x48), QColor(0x23, 0x12, 0x30)};
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath ridge;
        ridge.moveTo(0, 600);
        // Bases at 380, 450 and 520 put each darker layer lower and in front of the last.
        const double base = 380 + layer * 70;
        // The two waves move the crest by at most 65 units around the base. Their wavelength and
        // phase change with the layer, so the ridges do not run parallel.
        for (int x = 0; x <= 600; x += 10)
            ridge.lineTo(x, base - 40 * std::sin(x / (70.0 + layer * 25)) - 25 * std::sin(x / 23.0 + layer));
        ridge.lineTo(600, 600);
        ridge.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(hills[layer]);
        p.drawPath(ridge);
    }
    p.end();
    return image;
}

} // namespace VinylArt
