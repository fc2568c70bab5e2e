// orbel-hero-photos: paints the three wide photographs behind the listen page's carousel and
// writes them as Orbel/resources/hero/<name>.jpg. Everything comes from fixed seeds and integer
// arithmetic of our own, so every run paints the same pictures.
//   "158"  warm lamps of a listening room, out of focus
//   "550"  hills under a low sun (golden hour)
//   "827"  city lights at night, out of focus
// Usage: orbel-hero-photos <output folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <algorithm>

namespace {

// Scenes place things as fractions of these two, but many radii and lengths are plain pixels and
// do not follow a change of size.
constexpr int width = 2048;
constexpr int height = 704;

// splitmix64: a small generator whose sequence is the same on every platform.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // The state moves on by an odd constant and wraps modulo 2^64; the shifts and multiplications
    // then scramble a copy, so the state itself stays a plain counter.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Takes one draw from the sequence, so adding, removing or reordering calls changes whatever
    // is drawn later from the same generator.
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t m_state;
};

// Smooth one-dimensional value noise over a fixed lattice.
class Ridge
{
public:
    // Stores one value more than there are spans, because both ends need one. points must be at
    // least 1, or at() has no pair to blend.
    Ridge(std::uint64_t seed, int points)
    {
        Random random(seed);
        m_values.resize(points + 1);
        for (double &v : m_values)
            v = random.unit();
    }
    // x in [0, 1]
    double at(double x) const
    {
        // With 7 points there are 8 values: x = 0.5 gives position 3.5, halfway between values 3
        // and 4. At x = 1 the position is 7, and the min keeps i at 6 with t = 1, which returns
        // the last value without reading past it.
        const double position = x * (m_values.size() - 1);
        const int i = std::min(int(position), int(m_values.size()) - 2);
        const double t = position - i;
        // The blend has zero slope at both ends, so neighbouring spans join without a kink.
        const double s = t * t * (3 - 2 * t);
        return m_values[i] * (1 - s) + m_values[i + 1] * s;
    }

private:
    std::vector<double> m_values;
};

// Paints count soft discs, one over another. top and bottom are fractions of the height and bound
// the centres, not the discs, which may reach beyond them.
void bokeh(QPainter &painter, Random &random, int count, const QList<QColor> &palette, double minRadius,
           double maxRadius, double top, double bottom, double maxAlpha)
{
    for (int i = 0; i < count; ++i) {
        // Centres may lie 40 pixels outside the left and right edges, so the frame cuts through
        // some discs as it would in a real photograph.
        const QPointF centre(random.range(-40, width + 40), random.range(height * top, height * bottom));
        const double radius = random.range(minRadius, maxRadius);
        QColor colour = palette.at(int(random.unit() * palette.size()) % palette.size());
        // Each disc gets a quarter to the whole of maxAlpha; 0.22 gives 0.055 to 0.22.
        const double alpha = random.range(0.25, 1.0) * maxAlpha;
        QRadialGradient gradient(centre, radius);
        colour.setAlphaF(float(alpha));
        gradient.setColorAt(0, colour);
        // The same colour at 0 and 0.72 keeps the disc flat like an unfocused lamp; the fall to
        // nothing happens in the outer 28% of the radius.
        gradient.setColorAt(0.72, colour);
        colour.setAlphaF(float(alpha * 0.55));
        gradient.setColorAt(0.9, colour);
        colour.setAlphaF(0);
        gradient.setColorAt(1, colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
}

// Unlike a disc from bokeh(), this fades from the very centre, so it reads as light in the air and
// not as an object.
void glow(QPainter &painter, QPointF centre, double radius, QColor colour, double alpha)
{
    QRadialGradient gradient(centre, radius);
    colour.setAlphaF(float(alpha));
    gradient.setColorAt(0, colour);
    colour.setAlphaF(0);
    gradient.setColorAt(1, colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

void vignette(QPainter &painter, double strength)
{
    // The circle's radius is about 1270 pixels and its inner 45%, about 571 pixels, stays clear. A
    // corner is about 1083 pixels from the centre, 0.85 of the radius, so it gets roughly 73% of
    // the full strength.
    QRadialGradient gradient(QPointF(width / 2.0, height / 2.0), width * 0.62);
    gradient.setColorAt(0.45, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, int(255 * strength)));
    painter.fillRect(QRect(0, 0, width, height), gradient);
}

// Film grain: a small, signed change of brightness per pixel.
void grain(QImage &image, std::uint64_t seed, int amount)
{
    Random random(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Reads the row as 32-bit pixels, so the image must have a 32-bit format, as photograph()
        // gives it.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An amount of 5 takes the remainder by 11, 0 to 10, and shifts it to -5 to 5.
            const int delta = int(random.next() % (2 * amount + 1)) - amount;
            const QRgb p = line[x];
            // One delta for the three channels changes brightness and leaves the hue nearly alone.
            // The clamp stops 253 + 5 from spilling into the neighbouring channel.
            line[x] = qRgb(std::clamp(qRed(p) + delta, 0, 255), std::clamp(qGreen(p) + delta, 0, 255),
                           std::clamp(qBlue(p) + delta, 0, 255));
        }
    }
}

// The whole frame filled with a linear gradient through the given stops.
void backdrop(QPainter &painter, QPointF from, QPointF to, std::initializer_list<std::pair<double, const char *>> stops)
{
    QLinearGradient gradient(from, to);
    for (const auto &[position, colour] : stops)
        gradient.setColorAt(position, QColor(colour));
    painter.fillRect(QRect(0, 0, width, height), gradient);
}

// A picture painted by `scene`, then darkened at the edges and given its grain.
QImage photograph(void (*scene)(QPainter &), double vignetteStrength, std::uint64_t grainSeed, int grainAmount)
{
    // The pixels start uninitialised, so a scene has to cover the whole frame first; the three
    // scenes do so with backdrop().
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene(painter);
    vignette(painter, vignetteStrength);
    // The painter is finished before grain() writes to the pixels directly. Grain comes last so
    // that the vignette does not dim it.
    painter.end();
    grain(image, grainSeed, grainAmount);
    return image;
}

void listeningRoom(QPainter &painter)
{
    backdrop(painter, {0, 0}, {width, height}, {{0, "#2a1608"}, {0.55, "#4a2610"}, {1, "#1a0d06"}});
    glow(painter, QPointF(width * 0.28, height * 0.42), width * 0.42, QColor("#f59e0b"), 0.35);
    glow(painter, QPointF(width * 0.78, height * 0.3), width * 0.3, QColor("#fb923c"), 0.25);
    // Both bokeh passes share this generator, so a new count in the first also moves the discs of
    // the second.
    Random random(158);
    const QList<QColor> warm{QColor("#fbbf24"), QColor("#f59e0b"), QColor("#fdba74"), QColor("#fde68a"),
                             QColor("#ea580c")};
    // Large faint discs go down first and smaller, stronger ones over them, which gives the blur
    // some depth.
    bokeh(painter, random, 70, warm, 30, 120, 0.0, 1.0, 0.22);
    bokeh(painter, random, 28, warm, 14, 46, 0.1, 0.8, 0.55);
    // A turntable's platter edge catching the light, low across the frame.
    QLinearGradient shelf(0, height * 0.78, 0, height);
    shelf.setColorAt(0, QColor(10, 5, 2, 0));
    shelf.setColorAt(0.3, QColor(10, 5, 2, 200));
    shelf.setColorAt(1, QColor(6, 3, 1, 255));
    painter.fillRect(QRectF(0, height * 0.78, width, height * 0.22), shelf);
    QPainterPath platter;
    // The centre lies at y = 718, below the 704 pixel frame, and the half-height is about 113, so
    // just the upper arc from y = 605 shows.
    platter.addEllipse(QPointF(width * 0.62, height * 1.02), width * 0.3, height * 0.16);
    painter.setPen(QPen(QColor(253, 186, 116, 70), 2));
    painter.setBrush(QColor(14, 8, 4, 230));
    painter.drawPath(platter);
}

void goldenHour(QPainter &painter)
{
    backdrop(painter, {0, 0}, {0, height},
             {{0, "#3b2a5c"}, {0.35, "#b4547a"}, {0.6, "#f59e5b"}, {0.78, "#fcd28a"}, {1, "#f7b267"}});
    // The hills are painted later and cut into the disc: the first ridge is never lower than y =
    // 465, while the sun reaches down to about 482.
    const QPointF sun(width * 0.64, height * 0.62);
    glow(painter, sun, width * 0.5, QColor("#ffd59a"), 0.55);
    glow(painter, sun, width * 0.16, QColor("#fff1cf"), 0.8);
    // No outline appears because glow() left the painter without a pen.
    painter.setBrush(QColor("#fff6e0"));
    painter.drawEllipse(sun, 46, 46);
    // Thin clouds lit from below.
    Random random(550);
    // A cloud takes five draws in a fixed order: y, x, width, opacity and thickness. Even the
    // lowest ends near y = 339, above the sun's disc, which starts near 390.
    for (int i = 0; i < 9; ++i) {
        const double y = random.range(height * 0.12, height * 0.45);
        const double x = random.range(-200, width);
        const double w = random.range(400, 900);
        // Runs along the cloud and is clear at both ends, so no hard end shows inside the frame.
        QLinearGradient cloud(x, 0, x + w, 0);
        cloud.setColorAt(0, QColor(255, 200, 170, 0));
        cloud.setColorAt(0.5, QColor(255, 190, 160, int(random.range(40, 90))));
        cloud.setColorAt(1, QColor(255, 200, 170, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(cloud);
        painter.drawRoundedRect(QRectF(x, y, w, random.range(8, 22)), 12, 12);
    }
    // Layers of hills, paler with distance.
    const QList<QColor> hills{QColor("#9a5a6b"), QColor("#6e3d58"), QColor("#43264a"), QColor("#1f1430")};
    for (int layer = 0; layer < hills.size(); ++layer) {
        // Nearer layers get more spans, 7 for the first and 16 for the last, and so look more
        // rugged; detail adds a finer ripple from a seed of its own.
        const Ridge ridge(5500 + layer, 7 + layer * 3);
        const Ridge detail(5600 + layer, 40 + layer * 10);
        // The first layer has its base at y = 465 and a lift of 70; the last has 634 and 113, so
        // nearer hills sit lower and vary more in height.
        const double base = height * (0.66 + layer * 0.08);
        const double lift = height * (0.1 + layer * 0.02);
        QPainterPath path;
        path.moveTo(0, height);
        // The width divides by 4, so the last step lands exactly on the right edge with t = 1.
        for (int x = 0; x <= width; x += 4) {
            const double t = double(x) / width;
            // y grows downwards, so subtracting raises the ridge: noise 0 leaves it at the base
            // and noise near 1 lifts it fully.
            path.lineTo(x, base - lift * ridge.at(t) - height * 0.02 * detail.at(t));
        }
        path.lineTo(width, height);
        path.closeSubpath();
        painter.setBrush(hills.at(layer));
        painter.drawPath(path);
        // Haze between layers.
        const double hazeTop = base - lift * 1.6;
        QLinearGradient haze(0, hazeTop, 0, height);
        haze.setColorAt(0, QColor(252, 196, 140, 0));
        haze.setColorAt(0.35, QColor(252, 196, 140, 34));
        haze.setColorAt(1, QColor(252, 196, 140, 0));
        painter.fillRect(QRectF(0, hazeTop, width, height - hazeTop), haze);
    }
}

void cityNight(QPainter &painter)
{
    backdrop(painter, {0, 0}, {0, height}, {{0, "#060b1e"}, {0.6, "#111a3d"}, {1, "#1c1236"}});
    glow(painter, QPointF(width * 0.2, height * 0.9), width * 0.35, QColor("#7c3aed"), 0.35);
    glow(painter, QPointF(width * 0.85, height * 0.75), width * 0.3, QColor("#0ea5e9"), 0.3);
    Random random(827);
    const QList<QColor> cool{QColor("#38bdf8"), QColor("#818cf8"), QColor("#f472b6"), QColor("#22d3ee"),
                             QColor("#c4b5fd"), QColor("#fbbf24")};
    // The centres start a quarter of the way down, which leaves the upper sky mostly dark; the
    // second pass is smaller and much brighter.
    bokeh(painter, random, 90, cool, 24, 90, 0.25, 1.0, 0.25);
    bokeh(painter, random, 60, cool, 8, 28, 0.35, 0.95, 0.7);
    // Streaks of passing lights along a road.
    for (int i = 0; i < 14; ++i) {
        const double y = random.range(height * 0.78, height * 0.95);
        const double x = random.range(-300, width);
        const double w = random.range(300, 900);
        // Odd streaks are red and even ones pale yellow, seven of each.
        QColor colour = i % 2 ? QColor("#f87171") : QColor("#fde68a");
        QLinearGradient streak(x, 0, x + w, 0);
        colour.setAlpha(0);
        streak.setColorAt(0, colour);
        // setColorAt() has already copied the clear end, so the same colour object can be reused
        // with a new opacity for the middle.
        colour.setAlpha(int(random.range(90, 180)));
        streak.setColorAt(0.5, colour);
        colour.setAlpha(0);
        streak.setColorAt(1, colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(streak);
        painter.drawRoundedRect(QRectF(x, y, w, random.range(2, 5)), 2, 2);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Qt removes the options it knows from argc and argv here, so the count below sees what is
    // left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel-hero-photos <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath() also succeeds when the folder already exists, so a second run overwrites the
    // pictures.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // The three pictures are painted in full before the first is written, and held in memory
    // together at about 5.8 MB each.
    const struct {
        const char *name;
        QImage image;
    } photos[] = {{"158", photograph(listeningRoom, 0.6, 1580, 5)},
                  {"550", photograph(goldenHour, 0.45, 5501, 4)},
                  {"827", photograph(cityNight, 0.55, 8270, 5)}};
    for (const auto &photo : photos) {
        const QString file = folder.filePath(QStringLiteral("%1.jpg").arg(QLatin1String(photo.name)));
        // Stops at the first failure and leaves files already written in place. Exit code 1 means
        // the folder or a file failed, 2 a wrong call.
        if (!photo.image.save(file, "JPEG", 84)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
