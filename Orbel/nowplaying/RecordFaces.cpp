/*
 * Paints the layers of a turntable record as square premultiplied images: its face, the middle of
 * a face, grooves, sheen and shadow. Faces are built from the bottom up, with the gradient first,
 * then the cover, and are cut to a circle by a mask. Spindle and record shadows share one soft
 * disc painter, which works from a computed blur profile instead of blurring pixels. Image sides
 * are in pixels, while spindle, groove and shadow measures are in points, turned into pixels by
 * `pixelsPerPoint`.
 */
#include "nowplaying/RecordFaces.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How much of a disc of radius `radius` a Gaussian blur of deviation `sigma` leaves at `distance`
// from its centre, 0 to 1: the blur integrated across the disc, a chord at a time.
double blurredDisc(double radius, double sigma, double distance)
{
    // Without a blur the disc has a hard edge; this also keeps sigma out of the divisions below.
    if (sigma <= 0)
        return distance <= radius ? 1 : 0;
    constexpr int steps = 96;
    const double root2 = std::sqrt(2.0);
    const double step = 2 * radius / steps;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        // Samples the middle of each strip: a radius of 48 gives strips 1 wide, the first at
        // −47.5.
        const double x = -radius + (i + 0.5) * step;
        const double halfChord = std::sqrt(std::max(radius * radius - x * x, 0.0));
        // The Gaussian integrated over the strip's whole chord has this closed form, so only the
        // other direction needs summing. Its own normalising factor is applied once, in the
        // return.
        const double across = std::erf(halfChord / (sigma * root2));
        const double along = std::exp(-(x - distance) * (x - distance) / (2 * sigma * sigma));
        sum += along * across * step;
    }
    return sum / (sigma * std::sqrt(2 * M_PI));
}

// A soft black disc of `radius` blurred by `sigma`, at `opacity`, centred on (cx, cy): drawn into
// `image` (premultiplied) over what is there, pixel by pixel from a table of the radial profile.
void drawSoftDisc(QImage &image, double cx, double cy, double radius, double sigma, double opacity)
{
    // Past 3.5 deviations the blur leaves next to nothing, so drawing stops there. The table has
    // about four entries per pixel: radius 10 and sigma 2 give a reach of 18 and 72 steps.
    const double reach = radius + 3.5 * sigma + 1;
    const int entries = std::max(2, int(std::ceil(reach * 4)));
    // One entry more than the steps, so that both the centre and the reach itself have a value.
    std::vector<double> profile(size_t(entries) + 1);
    for (int i = 0; i <= entries; ++i)
        profile[size_t(i)] = blurredDisc(radius, sigma, reach * i / entries);
    // The box is clipped to the image, which keeps the row writes below inside its pixels when the
    // shadow runs over the edge.
    const int x0 = std::max(0, int(std::floor(cx - reach)));
    const int x1 = std::min(image.width() - 1, int(std::ceil(cx + reach)));
    const int y0 = std::max(0, int(std::floor(cy - reach)));
    const int y1 = std::min(image.height() - 1, int(std::ceil(cy + reach)));
    for (int y = y0; y <= y1; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = x0; x <= x1; ++x) {
            // Measured from the pixel's centre, hence the half.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= reach)
                continue;
            const double at = d / reach * entries;
            const int i = int(at);
            const double f = at - i;
            // Blends the two nearest entries. With a reach of 18 and 72 steps, a distance of 4.6
            // falls at 18.4: 0.6 of entry 18 plus 0.4 of entry 19.
            const double value = profile[size_t(i)] * (1 - f) + profile[size_t(std::min(i + 1, entries))] * f;
            const int alpha = int(std::lround(255 * opacity * value));
            if (alpha <= 0)
                continue;
            // Black over premultiplied: keep (1 − a) of what is there and add a of opaque black.
            const QRgb under = row[x];
            // An opacity of 0.45 at full strength gives alpha 115 and keep 140: a red of 200
            // becomes 109, and an opaque pixel stays opaque (115 + 140).
            const int keep = 255 - alpha;
            row[x] = qRgba(qRed(under) * keep / 255, qGreen(under) * keep / 255, qBlue(under) * keep / 255,
                           alpha + qAlpha(under) * keep / 255);
        }
    }
}

QImage transparentSquare(int pixels)
{
    // At least one pixel a side, so that a painter can always open on it. The fill is needed
    // because a new QImage holds undefined pixels.
    QImage image(std::max(pixels, 1), std::max(pixels, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The service's gradient from the top-left corner to the bottom-right one, over `rect`.
void fillGradient(QPainter &painter, const QRectF &rect, const std::array<QColor, 2> &gradient)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, gradient[0]);
    fill.setColorAt(1, gradient[1]);
    painter.fillRect(rect, fill);
}

// The spindle hole at the centre of `image`: its soft shadow, then the near-white disc.
void drawSpindle(QImage &image, const RecordFaces::Spindle &spindle, double pixelsPerPoint)
{
    const double cx = image.width() / 2.0;
    const double cy = image.height() / 2.0;
    const double radius = spindle.diameter * pixelsPerPoint / 2;
    // The shadow comes first, so the disc hides its dark middle and only the soft rim shows.
    drawSoftDisc(image, cx, cy, radius, RecordFaces::shadowDeviation(spindle.shadowBlur * pixelsPerPoint),
                 spindle.shadowOpacity);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(float(spindle.grey), float(spindle.grey), float(spindle.grey)));
    painter.drawEllipse(QPointF(cx, cy), radius, radius);
}

// Everything outside the circle inscribed in the image is cleared.
void cutToCircle(QImage &image)
{
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // Scoped so that painting on the mask has ended before the mask is used as a source.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(0, 0, image.width(), image.height()));
    }
    QPainter painter(&image);
    // Multiplies the image by the mask's alpha, giving a smooth rim. The mask spans the whole
    // image because drawing just an ellipse in this mode would leave the corners untouched.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
}

// The gradient with the cover over it, filling a square of `side` pixels (not yet cut).
QImage coverOnGradient(const QImage &cover, const std::array<QColor, 2> &gradient, int side)
{
    // The gradient stays visible where the cover is translucent, and everywhere when it is null.
    QImage image = transparentSquare(side);
    QPainter painter(&image);
    fillGradient(painter, QRectF(0, 0, side, side), gradient);
    if (!cover.isNull())
        painter.drawImage(0, 0, RecordFaces::squareFill(cover, side));
    return image;
}

} // namespace

double RecordFaces::shadowDeviation(double radius)
{
    // Turns a blur radius into a Gaussian deviation: 22 gives about 7.33.
    return radius > 0 ? radius / 3 : 0;
}

double RecordFaces::shadowMargin(double blur)
{
    // A blur of 22 gives a margin of 24, a little over three deviations, where the shadow has all
    // but faded out.
    return std::ceil(blur + 2);
}

QImage RecordFaces::squareFill(const QImage &cover, int side)
{
    if (cover.isNull() || side <= 0)
        return {};
    // The shorter side is fitted and the longer one cropped equally at both ends: 600 × 400 for a
    // side of 200 becomes 300 × 200, cut from x = 50.
    const QSize fitted = cover.size().scaled(side, side, Qt::KeepAspectRatioByExpanding);
    const QImage scaled = cover.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSize RecordFaces::photographPixels(const VinylStyle &style, int pixels)
{
    const double r = style.r();
    // Scales the photograph so that the record's diameter, 2r, spans the face. With r = 400 and a
    // face of 400 pixels the scale is 0.5, and a 1000 × 1200 photograph is drawn at 500 × 600. A
    // radius of 0 ends as 1 × 1.
    const double s = r > 0 ? std::max(pixels, 1) / (2 * r) : 0;
    return QSizeF(style.width() * s, style.height() * s).toSize().expandedTo(QSize(1, 1));
}

QImage RecordFaces::photo(const VinylStyle &style, const QImage &photograph, const QImage &cover,
                          const std::array<QColor, 2> &gradient, int pixels, double pixelsPerPoint)
{
    QImage face = transparentSquare(pixels);
    const double side = face.width();
    const double r = style.r();
    const double s = r > 0 ? side / (2 * r) : 0;
    // The label and its spindle lie under the photograph and show only where it is transparent. A
    // style with no label gets neither.
    if (style.label() > 0) {
        const int labelSide = std::max(1, int(std::lround(style.label() * side)));
        QImage label = coverOnGradient(cover, gradient, labelSide);
        cutToCircle(label);
        drawSpindle(label, labelSpindle, pixelsPerPoint);
        QPainter painter(&face);
        painter.drawImage(QPointF((side - labelSide) / 2, (side - labelSide) / 2), label);
    }
    if (!photograph.isNull() && s > 0) {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Puts the photograph's point (x, y) at the centre of the face: with x = 500, r = 400 and
        // a scale of 0.5, the left edge is at −50 and x lands on 200 of 400.
        const QRectF target(s * (r - style.x()), s * (r - style.y()), style.width() * s, style.height() * s);
        // Reduced to about its drawn size, so that the smooth transform below samples well.
        const QSize drawn = photographPixels(style, pixels);
        // A photograph already reduced with photographPixels() for the same `pixels` is used as it
        // is, sparing a second resampling.
        const QImage reduced = photograph.size() == drawn
            ? photograph : photograph.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(target, reduced);
    }
    // Last, because the photograph reaches past the record's rim.
    cutToCircle(face);
    return face;
}

QImage RecordFaces::middle(const QImage &face, int pixels)
{
    if (face.isNull())
        return {};
    // Never larger than the face, so the result can be smaller than asked. A middle of 200 from a
    // face of 600 is copied from (200, 200).
    const int side = std::clamp(pixels, 1, std::min(face.width(), face.height()));
    QImage middle = face.copy((face.width() - side) / 2, (face.height() - side) / 2, side, side);
    cutToCircle(middle);
    return middle;
}

QImage RecordFaces::artwork(const QImage &cover, const std::array<QColor, 2> &gradient, int pixels, double pixelsPerPoint)
{
    QImage face = coverOnGradient(cover, gradient, std::max(pixels, 1));
    drawSpindle(face, artworkSpindle, pixelsPerPoint);
    cutToCircle(face);
    return face;
}

QImage RecordFaces::grooves(int pixels, double pixelsPerPoint)
{
    QImage image = transparentSquare(pixels);
    const double width = image.width() / pixelsPerPoint;   // in points
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here radii and pen widths are in points, so the rings keep their spacing on every
    // screen.
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    painter.setBrush(Qt::NoBrush);
    const QColor dark = QColor::fromRgbF(0, 0, 0, 0.18f);
    const QColor light = QColor::fromRgbF(1, 1, 1, 0.055f);
    bool isDark = true;
    const QPointF centre(width / 2, width / 2);
    // Rings run inwards from 2 points inside the rim and stop before the centre: a width of 300
    // gives radii from 148 down to 24.8, dark and light in turn.
    for (double r = width / 2 - 2; r > 0.08 * width; r -= 2.2) {
        painter.setPen(QPen(isDark ? dark : light, 0.55));
        painter.drawEllipse(centre, r, r);
        isDark = !isDark;
    }
    return image;
}

QImage RecordFaces::sheen(int pixels)
{
    QImage image = transparentSquare(pixels);
    const double side = image.width();
    // Qt sweeps a conical gradient counter-clockwise from its start angle; the design sweeps
    // clockwise from 35°, so the sweep here starts at −35° with the stops in reverse order.
    QConicalGradient gradient(QPointF(side / 2, side / 2), -35);
    const QColor white = QColor::fromRgbF(1, 1, 1, 0.09f);
    const QColor clear = QColor::fromRgbF(1, 1, 1, 0);
    // The stops lie a sixth of a turn apart, so the two white ones, 60° and 240° clockwise from
    // the start, face each other. Both ends are clear, which leaves no seam where the sweep
    // closes.
    const QColor stops[] = {clear, white, clear, clear, white, clear, clear};
    const int count = int(std::size(stops));
    for (int i = 0; i < count; ++i)
        gradient.setColorAt(1 - double(i) / (count - 1), stops[i]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return image;
}

QImage RecordFaces::discShadow(double discPoints, double blur, double opacity, double pixelsPerPoint)
{
    const double margin = shadowMargin(blur);
    // A 300 point disc with a blur of 22 at two pixels per point makes (300 + 48) × 2 = 696
    // pixels.
    const int pixels = std::max(1, int(std::lround((discPoints + 2 * margin) * pixelsPerPoint)));
    QImage image = transparentSquare(pixels);
    const double centre = pixels / 2.0;
    drawSoftDisc(image, centre, centre, discPoints * pixelsPerPoint / 2, shadowDeviation(blur * pixelsPerPoint), opacity);
    return image;
}
