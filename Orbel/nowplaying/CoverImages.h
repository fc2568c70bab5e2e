#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QUrl>

#include <functional>

// Covers for the turntable's images, through the effect images' loader and cache (EffectImages):
// the same fetch, limits and disk cache as every other cover of the app.
namespace CoverImages {

// The cover as the effect images may load it (the app's own images and strict http(s)
// addresses); an empty address otherwise.
QUrl allowedSource(const QUrl &cover);
// The cover cropped to fill a square of `pixels` and cut to a circle, handed to `done` on the
// calling thread (which must run an event loop); a null image when it cannot be had.
void circle(const QUrl &cover, int pixels, std::function<void(const QImage &)> done);
// The cover cropped to fill `points` and blurred by `radius` points, made for `pixels`: the same
// image as EffectImages.blurred(cover, width, height, radius) in an `Image` of that size (smaller
// than `pixels` for a wide blur: draw it scaled).
void blurred(const QUrl &cover, QSizeF points, QSize pixels, double radius, std::function<void(const QImage &)> done);

} // namespace CoverImages
