#include "WidgetImages.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// The symbol names the views use, and the icons standing for them.
const QHash<QString, QString> &symbolFiles()
{
    static const QHash<QString, QString> files{
        {QStringLiteral("play.fill"), QStringLiteral("play")},
        {QStringLiteral("pause.fill"), QStringLiteral("pause")},
        {QStringLiteral("backward.fill"), QStringLiteral("skip-back")},
        {QStringLiteral("forward.fill"), QStringLiteral("skip-forward")},
        {QStringLiteral("shuffle"), QStringLiteral("shuffle")},
        {QStringLiteral("repeat"), QStringLiteral("repeat")},
        {QStringLiteral("repeat.1"), QStringLiteral("repeat-1")},
    };
    return files;
}

constexpr int maxPixels = 4096;   // the longest side any disc image is drawn at

// The side and ratio of an id's last two parts; none when they are not sensible numbers.
std::optional<std::pair<double, double>> sizeOf(const QString &side, const QString &ratio)
{
    bool sideOk = false;
    bool ratioOk = false;
    const double s = side.toDouble(&sideOk);
    const double r = ratio.toDouble(&ratioOk);
    if (!sideOk || !ratioOk || !(s > 0) || !(r > 0) || r > 8 || s * r > maxPixels)
        return std::nullopt;
    return std::pair{s, r};
}

QColor grey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white), 1.0f);
}

QImage transparentSquare(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The cover stretched over `rect`, or the grey gradient from its top-left to its bottom-right corner.
void drawArtwork(QPainter &painter, const QRectF &rect, const QImage &cover)
{
    if (!cover.isNull()) {
        painter.drawImage(rect, cover);
        return;
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, grey(0.55));
    gradient.setColorAt(1, grey(0.3));
    painter.fillRect(rect, gradient);
}

// Cuts `image` to the circle inscribed in it, with an antialiased rim.
void cutToCircle(QImage &image)
{
    QImage mask = transparentSquare(image.width());
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(mask.rect()));
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
}

} // namespace

WidgetImages::WidgetImages() : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString WidgetImages::putDisc(const QString &key, DiscParts parts)
{
    QMutexLocker lock(&m_mutex);
    m_discs.insert(key, std::move(parts));
    m_faces.remove(key);
    return QStringLiteral("image://%1/face/%2").arg(QLatin1String(providerId), key);
}

void WidgetImages::removeDisc(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_discs.remove(key);
    m_faces.remove(key);
}

QStringList WidgetImages::heldKeys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList keys = m_discs.keys();
    for (auto it = m_faces.cbegin(); it != m_faces.cend(); ++it) {
        if (!keys.contains(it.key()))
            keys.append(it.key());
    }
    keys.sort();
    return keys;
}

int WidgetImages::facesHeld() const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const auto &sizes : m_faces)
        count += int(sizes.size());
    return count;
}

QImage WidgetImages::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image;
    const QStringList parts = id.split(u'/');
    const QString kind = parts.value(0);
    if (kind == QLatin1String("symbol")) {
        const int side = std::max({requestedSize.width(), requestedSize.height(), 16});
        if (parts.size() == 3)
            image = symbol(parts[1], QColor(u'#' + parts[2]), side);
    } else if (kind == QLatin1String("face") && parts.size() == 4) {
        if (const auto s = sizeOf(parts[2], parts[3]))
            image = faceFor(parts[1], parts[2] + u'/' + parts[3], s->first, s->second);
    } else if ((kind == QLatin1String("shadow") || kind == QLatin1String("sheen")) && parts.size() == 3) {
        if (const auto s = sizeOf(parts[1], parts[2]))
            image = decorationFor(id, s->first, s->second);
    }
    if (size)
        *size = image.size();
    return image;
}

QImage WidgetImages::faceFor(const QString &key, const QString &size, double side, double ratio)
{
    DiscParts parts;
    {
        QMutexLocker lock(&m_mutex);
        const auto disc = m_discs.constFind(key);
        if (disc == m_discs.cend())
            return {};
        const QImage made = m_faces.value(key).value(size);
        if (!made.isNull())
            return made;
        parts = *disc;
    }
    // Drawn without the lock; kept only while its parts still are, so a face that was being
    // drawn when its timeline was replaced does not outlive it.
    const QImage made = face(parts, side, ratio);
    QMutexLocker lock(&m_mutex);
    if (m_discs.contains(key))
        m_faces[key].insert(size, made);
    return made;
}

QImage WidgetImages::decorationFor(const QString &id, double side, double ratio)
{
    {
        QMutexLocker lock(&m_mutex);
        const QImage made = m_decorations.value(id);
        if (!made.isNull())
            return made;
    }
    const QImage made = id.startsWith(QLatin1String("shadow")) ? shadow(side, ratio) : sheen(side, ratio);
    QMutexLocker lock(&m_mutex);
    // A few sizes at most are ever shown; a resized widget does not make them pile up.
    if (m_decorations.size() >= 8)
        m_decorations.clear();
    m_decorations.insert(id, made);
    return made;
}

QImage WidgetImages::face(const DiscParts &parts, double side, double ratio)
{
    const int pixels = std::clamp(int(std::lround(side * ratio)), 1, maxPixels);
    const double s = pixels;
    const double perPoint = s / side;
    QImage image = transparentSquare(pixels);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        const QRectF whole(0, 0, s, s);
        if (const auto &record = parts.record) {
            // The label in the middle, then the record's picture over it (its centre is clear).
            const double l = record->label;
            const QRectF label((1 - l) * s / 2, (1 - l) * s / 2, l * s, l * s);
            painter.save();
            QPainterPath circle;
            circle.addEllipse(label);
            painter.setClipPath(circle);
            drawArtwork(painter, label, parts.cover);
            painter.restore();
            if (!parts.vinyl.isNull()) {
                // The picture scaled so that its disc (radius r around x, y) covers the face exactly.
                const double k = s / (2 * record->r);
                const QRectF placed((record->r - record->x) * k, (record->r - record->y) * k,
                                    record->width * k, record->height * k);
                const QImage scaled = parts.vinyl.scaled(QSize(int(std::ceil(placed.width())), int(std::ceil(placed.height()))),
                                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(placed, scaled);
            } else {
                // No picture: a near-black ring from the rim to the label.
                QPainterPath ring;
                ring.addEllipse(whole);
                ring.addEllipse(label);
                painter.fillPath(ring, grey(0.08));
            }
        } else {
            // The cover is the record, with seven grooves.
            drawArtwork(painter, whole, parts.cover);
            QPen groove(QColor::fromRgbF(0, 0, 0, 0.16f), 0.6 * perPoint, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            groove.setMiterLimit(10);
            painter.setPen(groove);
            painter.setBrush(Qt::NoBrush);
            for (int i = 1; i <= 7; ++i) {
                const double inset = 0.055 * s * i;
                painter.drawEllipse(whole.adjusted(inset, inset, -inset, -inset));
            }
            painter.setPen(Qt::NoPen);
        }
        // The centre hole.
        painter.setBrush(grey(0.92));
        painter.drawEllipse(QRectF(0.4825 * s, 0.4825 * s, 0.035 * s, 0.035 * s));
    }
    cutToCircle(image);
    return image;
}

QImage WidgetImages::shadow(double side, double ratio)
{
    // What a Gaussian blur (deviation (radius + 1) / 3.3333 pixels for a radius of 10 points) makes
    // of a black disc: across the rim the shadow fades as the normal distribution's tail.
    const int pixels = std::clamp(int(std::lround((side + 2 * shadowMargin) * ratio)), 1, maxPixels);
    const double centre = pixels / 2.0;
    const double radius = side * ratio / 2;
    const double deviation = (10 * ratio + 1) / 3.3333;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double cover = 0.5 * std::erfc((distance - radius) / (deviation * M_SQRT2));
            const int alpha = int(std::lround(0.35 * 255 * cover));
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
    return image;
}

QImage WidgetImages::sheen(double side, double ratio)
{
    // An angular gradient from 35° to 395° (clockwise from the right), seven colours evenly
    // spaced: clear, white at 9 %, clear, clear, white at 9 %, clear, clear. White over the record
    // at that strength is what a screen blend gives, so it is drawn as plain white.
    const int pixels = std::clamp(int(std::lround(side * ratio)), 1, maxPixels);
    const double centre = pixels / 2.0;
    const double radius = pixels / 2.0;
    static constexpr double stops[7] = {0, 0.09, 0, 0, 0.09, 0, 0};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const double rim = std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
            double turn = (std::atan2(dy, dx) * 180 / M_PI - 35) / 360;
            turn -= std::floor(turn);
            const double at = turn * 6;
            const int i = std::min(5, int(at));
            const double strength = stops[i] + (stops[i + 1] - stops[i]) * (at - i);
            const int alpha = int(std::lround(255 * strength * rim));
            line[x] = qRgba(alpha, alpha, alpha, alpha);
        }
    }
    return image;
}

QImage WidgetImages::symbol(const QString &name, const QColor &color, int side)
{
    const QString file = symbolFiles().value(name);
    if (file.isEmpty() || !color.isValid() || side <= 0 || side > 1024)
        return {};
    QFile source(QStringLiteral(":/widget/symbols/%1.svg").arg(file));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = source.readAll();
    const QByteArray paint = color.name(QColor::HexRgb).toLatin1();
    svg.replace("currentColor", paint);
    // The filled symbols are the outlines filled in.
    if (name.endsWith(QLatin1String(".fill")))
        svg.replace("fill=\"none\"", "fill=\"" + paint + "\"");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
