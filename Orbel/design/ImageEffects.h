#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>

// The image work behind the effect images (EffectImages.h): plain functions on QImage, safe on any
// thread, each returning a premultiplied ARGB image. Lengths are in pixels of the image made.
namespace ImageEffects {

// Decodes `data` straight to `pixels`, cropped to fill it (aspect kept, centred), honouring the
// file's orientation. A null image when the data is not an image.
QImage decodeFilled(const QByteArray &data, QSize pixels);
// Decodes `data` stretched to exactly `pixels`.
QImage decodeStretched(const QByteArray &data, QSize pixels);

// `image` cut to a rounded rectangle of corner radius `radius` (half the shorter side or more makes
// a circle or a capsule), antialiased, with a border of `borderWidth` inside the edge when
// `border` is not transparent.
QImage roundedCut(const QImage &image, qreal radius, const QColor &border = Qt::transparent,
                  qreal borderWidth = 1);

// How the blur treats what lies beyond the image: its edge pixels repeated (a backdrop keeps its
// colour to the border) or transparency (a shadow fades out).
enum class Edges { extend, transparent };
// A Gaussian blur of standard deviation `sigma`, same size. Large blurs are taken at a reduced
// scale and brought back smoothly, which a blur cannot tell apart.
QImage blurred(const QImage &image, qreal sigma, Edges edges);

// Saturation scaled by `factor` about each pixel's luminance (1 leaves it, 0 greys it, 1.5 is
// half as saturated again), clamped.
QImage saturated(const QImage &image, qreal factor);

// Every pixel `color`, at the alpha of `image` times the colour's own alpha.
QImage tinted(const QImage &image, const QColor &color);

// The soft shadow of what `image` covers (its alpha) blurred with standard deviation `sigma`, in
// `color`; the image lies `margin` pixels in from every edge of the result, which is that much
// larger on each side.
QImage alphaShadow(const QImage &image, qreal sigma, const QColor &color, int margin);

// The geometry of a rounded rectangle's shadow, in points. The blur's reach is `blur` (its
// standard deviation blur / 3, the reach of Qt's DropShadow of that radius); `spread` grows the
// shape first.
struct BoxShadow
{
    qreal radius = 0;
    qreal blur = 0;
    qreal spread = 0;

    // How far the shadow reaches past the shape on every side (before any offset).
    int margin() const;
    // The nine-patch's border: the corner squares of the minimal image, from its edges in.
    int border() const;
    // The side of the minimal nine-patch image: two borders and one pixel that stretches.
    int patchSide() const { return 2 * border() + 1; }
    // Whether a shape of this size has a straight stretch between its corner patches; a smaller
    // one (a circle, a small pill) takes an image of its own size instead.
    bool stretches(QSizeF shape) const;
};
// The shadow image of a rounded rectangle of `shape` points (the minimal nine-patch when `shape`
// is empty), `margin()` larger on every side, at `scale` pixels per point.
QImage boxShadow(const BoxShadow &geometry, QSizeF shape, const QColor &color, qreal scale = 1);

} // namespace ImageEffects
