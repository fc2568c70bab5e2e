/*
 * Decodes, cuts, blurs and recolours images, with no state shared between calls. Work is done in
 * one premultiplied 32-bit format, which the pixel loops depend on. The shadow functions first
 * paint a flat silhouette with a transparent margin, then pass it to blurred(), which runs
 * gaussianInPlace() either at full size or on a reduced copy. BoxShadow supplies the measurements
 * that boxShadow() draws with, so the two must agree on margins and borders.
 */
#include "design/ImageEffects.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ImageEffects {

namespace {

// Premultiplied, so that averaging neighbours weighs each colour by its alpha and transparent
// pixels do not bleed theirs into the result.
constexpr QImage::Format argb = QImage::Format_ARGB32_Premultiplied;

QImage transparentImage(QSize size)
{
    QImage image(size, argb);
    // A new QImage has uninitialised pixels, so the fill is required before anything is painted
    // over it.
    image.fill(Qt::transparent);
    return image;
}

// The widths of three box blurs that together come closest to a Gaussian of deviation `sigma`.
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    // A box of width w has variance (w² - 1) / 12; three of them must add up to sigma², which
    // gives this ideal, usually fractional, width.
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    // Widths must be odd so that each box has a centre pixel and the image does not shift.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    // `m` is how many passes take the lower width for the variances to match best. For sigma 4 the
    // ideal is about 8.06, so the widths are 7 and 9; m is 1.5, rounded to 2, giving 7, 7, 9.
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box blur of `count` pixels `stride` apart, from `from` into `to` (distinct buffers).
void boxLine(const quint32 *from, quint32 *to, int count, qsizetype stride, int radius, Edges edges)
{
    // A running sum for each of the four channels slides along the line, so the cost per pixel
    // does not depend on the radius.
    const int width = 2 * radius + 1;
    const auto at = [&](int i) -> quint32 {
        if (i < 0 || i >= count) {
            if (edges == Edges::transparent)
                return 0;
            i = std::clamp(i, 0, count - 1);
        }
        return from[i * stride];
    };
    std::array<int, 4> sum{};
    const auto add = [&](quint32 p, int sign) {
        sum[0] += sign * int(p & 0xff);
        sum[1] += sign * int((p >> 8) & 0xff);
        sum[2] += sign * int((p >> 16) & 0xff);
        sum[3] += sign * int(p >> 24);
    };
    // Fills the window centred on pixel 0, including the positions before the line starts, which
    // at() resolves by the edge mode.
    for (int k = -radius; k <= radius; ++k)
        add(at(k), 1);
    // Adding half the width rounds the division to nearest: a sum of 5 over width 3 gives 2, not
    // 1. Truncating would darken the image a little at each pass.
    const int half = width / 2;
    for (int i = 0; i < count; ++i) {
        to[i * stride] = quint32((sum[0] + half) / width) | (quint32((sum[1] + half) / width) << 8)
            | (quint32((sum[2] + half) / width) << 16) | (quint32((sum[3] + half) / width) << 24);
        // The window moves on after the pixel is written. The pixel that leaves it lies behind the
        // one just written, which is why `from` and `to` must not be the same buffer.
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

// Three box blurs across, then three down: close to a Gaussian, in time independent of sigma.
void gaussianInPlace(QImage &image, qreal sigma, Edges edges)
{
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || sigma <= 0)
        return;
    // Rows are stepped by the image's own line length in pixels, not by its width.
    const qsizetype line = image.bytesPerLine() / 4;
    // bits() detaches the image, so other QImage copies sharing the same data are left unchanged.
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> scratch(size_t(std::max(w, h)));
    std::vector<quint32> copy(size_t(std::max(w, h)));
    // Each width is applied to all rows and then to all columns before the next width is taken.
    for (const int boxWidth : boxWidths(sigma)) {
        const int radius = (boxWidth - 1) / 2;
        // A box of width 1 changes nothing. Very small deviations end up here: sigma 0.5 gives 1,
        // 1, 1.
        if (radius <= 0)
            continue;
        for (int y = 0; y < h; ++y) {
            quint32 *row = pixels + y * line;
            std::copy(row, row + w, copy.begin());
            boxLine(copy.data(), row, w, 1, radius, edges);
        }
        // Each column is gathered into a contiguous buffer, blurred there and written back, so
        // boxLine() runs with a stride of 1.
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                copy[size_t(y)] = pixels[y * line + x];
            boxLine(copy.data(), scratch.data(), h, 1, radius, edges);
            for (int y = 0; y < h; ++y)
                pixels[y * line + x] = scratch[size_t(y)];
        }
    }
}

QImage readWhole(QImageReader &reader)
{
    QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(argb);
}

} // namespace

QImage decodeFilled(const QByteArray &data, QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reader reports the size as stored, before the orientation is applied. It is transposed
    // for a quarter turn so that it compares with the target as the picture will be seen.
    QSize shown = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    if (turned)
        shown.transpose();
    if (shown.isValid() && !shown.isEmpty()) {
        // Decoded straight to the smallest size that covers the target, the crop taken after.
        const qreal scale = std::max(qreal(pixels.width()) / shown.width(), qreal(pixels.height()) / shown.height());
        // The larger of the two ratios makes both sides cover the target: 400 × 200 into 100 × 100
        // scales by 0.5 to 200 × 100, and the crop then starts at x = 50. The outer max keeps
        // floating-point error from leaving a side one pixel short.
        QSize decoded(std::max(pixels.width(), int(std::ceil(shown.width() * scale))),
                      std::max(pixels.height(), int(std::ceil(shown.height() * scale))));
        // The scaled size applies before the rotation, so it has to be turned back to the stored
        // orientation.
        reader.setScaledSize(turned ? decoded.transposed() : decoded);
    }
    QImage image = readWhole(reader);
    if (image.isNull())
        return {};
    // Covers a format that could not tell its size beforehand, and a decoded image smaller than
    // asked; the crop below needs an image at least as large as the target.
    if (image.width() < pixels.width() || image.height() < pixels.height() || !shown.isValid())
        image = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((image.width() - pixels.width()) / 2, (image.height() - pixels.height()) / 2,
                     pixels.width(), pixels.height());
    return image.copy(crop).convertToFormat(argb);
}

QImage decodeStretched(const QByteArray &data, QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // Without a known size the image is decoded at its natural size and stretched afterwards.
    if (reader.size().isValid())
        reader.setScaledSize(turned ? pixels.transposed() : pixels);
    QImage image = readWhole(reader);
    if (image.isNull())
        return {};
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(argb);
}

QImage roundedCut(const QImage &image, qreal radius, const QColor &border, qreal borderWidth)
{
    if (image.isNull())
        return {};
    QImage out = transparentImage(image.size());
    const QRectF rect(QPointF(0, 0), QSizeF(image.size()));
    const qreal r = std::clamp(radius, qreal(0), std::min(rect.width(), rect.height()) / 2);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    // The image is used as a texture starting at the origin, so its pixels land exactly where they
    // were and only the corners are lost.
    painter.fillPath(path, QBrush(image));
    if (border.alpha() > 0 && borderWidth > 0) {
        // A pen straddles its path, so the path is inset by half the width to keep the stroke
        // inside the edge. With radius 8 and width 2 it runs 1 pixel in with radius 7, and its
        // outer side follows the cut.
        const qreal half = borderWidth / 2;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inner = std::max(qreal(0), r - half);
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), inner, inner);
    }
    return out;
}

QImage blurred(const QImage &image, qreal sigma, Edges edges)
{
    if (image.isNull())
        return {};
    QImage out = image.convertToFormat(argb);
    if (sigma <= 0)
        return out;
    // Past a few pixels of deviation the blur is taken on a smaller copy: the result has no
    // detail that the reduction could lose, and the work falls with the square of the factor.
    constexpr qreal workingSigma = 4;
    const qreal factor = sigma / workingSigma;
    // Deviations up to 6 are blurred at full size; the reduction only starts beyond that.
    if (factor <= 1.5) {
        gaussianInPlace(out, sigma, edges);
        return out;
    }
    // For sigma 12 the factor is 3, so 300 × 150 is reduced to 100 × 50. At least one pixel is
    // kept on each side.
    const QSize small(std::max(1, int(std::lround(out.width() / factor))),
                      std::max(1, int(std::lround(out.height() / factor))));
    QImage reduced = out.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(argb);
    // The deviation is scaled by the real width ratio, not by `factor`, because the reduced size
    // was rounded. Here 12 × 100 / 300 gives 4.
    gaussianInPlace(reduced, sigma * small.width() / out.width(), edges);
    return reduced.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(argb);
}

QImage saturated(const QImage &image, qreal factor)
{
    if (image.isNull())
        return {};
    QImage out = image.convertToFormat(argb);
    if (factor == 1)
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // Premultiplied channels scale with alpha alike, so the mix can be taken on them.
            const qreal r = qRed(p), g = qGreen(p), b = qBlue(p);
            const qreal luma = 0.2125 * r + 0.7154 * g + 0.0721 * b;
            // The upper limit is the pixel's alpha, not 255, since a premultiplied channel may not
            // exceed it. Opaque (200, 100, 100) has a luma of 121.25, and a factor of 1.5 makes it
            // (239, 89, 89).
            const auto mix = [&](qreal c) { return std::clamp(int(std::lround(luma + (c - luma) * factor)), 0, a); };
            row[x] = qRgba(mix(r), mix(g), mix(b), a);
        }
    }
    return out;
}

QImage tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    QImage out = image.convertToFormat(argb);
    QPainter painter(&out);
    // SourceIn replaces the colour and multiplies its alpha by the alpha already there, so the
    // shape stays and its own colours go.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

QImage alphaShadow(const QImage &image, qreal sigma, const QColor &color, int margin)
{
    if (image.isNull())
        return {};
    QImage out = transparentImage(image.size() + QSize(2 * margin, 2 * margin));
    {
        // The painter lives in its own block so that it has finished with `out` before the blur
        // reads it.
        QPainter painter(&out);
        painter.drawImage(margin, margin, image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(out.rect(), color);
    }
    // The blur does not enlarge the image, so whatever reaches past `margin` is cut off at the
    // edge.
    return blurred(out, sigma, Edges::transparent);
}

// With blur 12 and spread 2 this gives 15. A negative spread can outweigh the blur, in which case
// only the spare pixel remains.
int BoxShadow::margin() const
{
    // A Gaussian of deviation blur / 3 has faded out at three deviations; one pixel spare.
    return int(std::ceil(std::max(qreal(0), spread + blur))) + 1;
}

// With radius 8, blur 12 and spread 2, the grown edge lies 15 - 2 = 13 in from the image's edge;
// the grown radius 10 and the reach 12 bring the border to 35, and patchSide() to 71.
int BoxShadow::border() const
{
    // Past the grown corner's radius and the blur's reach, the shadow no longer changes along an
    // edge: what lies beyond that stretches.
    const qreal grownRadius = std::max(qreal(0), radius + spread);
    return int(std::ceil(margin() - spread + grownRadius + std::max(qreal(0), blur)));
}

bool BoxShadow::stretches(QSizeF shape) const
{
    // This is the shape held by the minimal image, its side without the two margins: 71 - 30 = 41
    // in the same example.
    const qreal needed = 2 * border() + 1 - 2 * margin();
    return shape.width() >= needed && shape.height() >= needed;
}

QImage boxShadow(const BoxShadow &geometry, QSizeF shape, const QColor &color, qreal scale)
{
    const int margin = geometry.margin();
    if (shape.isEmpty()) {
        // Taking the margins off the patch side makes the image come out at exactly patchSide()
        // points, 71 here.
        const qreal inner = geometry.patchSide() - 2 * margin;
        shape = QSizeF(inner, inner);
    }
    const QSize pixels(std::max(1, int(std::lround((shape.width() + 2 * margin) * scale))),
                       std::max(1, int(std::lround((shape.height() + 2 * margin) * scale))));
    QImage out = transparentImage(pixels);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pixel size was rounded, so the scale is derived from it again and the drawing fills
        // the image exactly, whatever the requested scale.
        painter.scale(qreal(pixels.width()) / (shape.width() + 2 * margin),
                      qreal(pixels.height()) / (shape.height() + 2 * margin));
        const QRectF grown = QRectF(QPointF(margin, margin), shape)
                                 .adjusted(-geometry.spread, -geometry.spread, geometry.spread, geometry.spread);
        // A negative spread can shrink the shape to nothing; the image then stays fully
        // transparent.
        if (grown.width() > 0 && grown.height() > 0) {
            const qreal r = std::clamp(geometry.radius + geometry.spread, qreal(0),
                                       std::min(grown.width(), grown.height()) / 2);
            QPainterPath path;
            path.addRoundedRect(grown, r, r);
            painter.fillPath(path, color);
        }
    }
    // Converts the blur from points to a deviation in pixels: a blur of 12 at scale 2 gives 8.
    return blurred(out, std::max(qreal(0), geometry.blur) / 3 * scale, Edges::transparent);
}

} // namespace ImageEffects
