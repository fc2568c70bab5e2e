#pragma once

#include "nowplaying/VinylStyle.h"

#include <QColor>
#include <QImage>

#include <array>

// The still parts of a turntable's record, drawn once into images: the face that turns (a record
// photograph with the cover as its label, or the record made from the cover), and what lies on it
// without turning (the sheen, the grooves of the cover-made record) or under it (its shadow).
// Every size is given in pixels with the number of pixels per point, so that what the design
// measures in points (the spindle hole, the grooves' pitch, the shadow's blur) keeps its size on
// any screen. Pure functions of their inputs, safe on any thread.
namespace RecordFaces {

// The spindle hole's look: its diameter and shadow blur in points, its grey and shadow opacity.
struct Spindle
{
    double diameter;
    double grey;
    double shadowOpacity;
    double shadowBlur;
};
// On a photograph's label, and on the cover-made record.
inline constexpr Spindle labelSpindle{8, 0.9, 0.4, 2};
inline constexpr Spindle artworkSpindle{9, 0.95, 0.5, 3};

// The face of a photograph style, `pixels` square, cut to a circle: the label (the service's
// gradient, the cover cut to a circle over it, the spindle hole) under the photograph, whose
// transparent centre shows it. A null cover leaves the gradient; a null photograph draws none.
QImage photo(const VinylStyle &style, const QImage &photograph, const QImage &cover,
             const std::array<QColor, 2> &gradient, int pixels, double pixelsPerPoint);
// The middle of a face, `pixels` square about its centre, cut to a circle: laid over the face that
// stands still, it turns the label of a record whose grooves look the same at every angle.
QImage middle(const QImage &face, int pixels);
// The size a photograph style's photograph is drawn at on a face `pixels` square: hand photo() the
// photograph reduced to it, and it is drawn as it is.
QSize photographPixels(const VinylStyle &style, int pixels);
// The record made from the cover, cut to a circle: the gradient, the cover over it, the spindle.
QImage artwork(const QImage &cover, const std::array<QColor, 2> &gradient, int pixels, double pixelsPerPoint);
// The fine concentric grooves of the cover-made record, at full strength (the view sets their
// opacity from the cover's lightness).
QImage grooves(int pixels, double pixelsPerPoint);
// The light across a record: two faint white bands swept round its centre, from 35° clockwise
// from the right.
QImage sheen(int pixels);

// The soft shadow of a disc `discPoints` wide: black at `opacity`, blurred as a drop shadow of
// radius `blur` points. The image is the disc's square grown by `shadowMargin(blur)` points on
// every side, the disc centred in it.
QImage discShadow(double discPoints, double blur, double opacity, double pixelsPerPoint);
double shadowMargin(double blur);

// The standard deviation, in the same unit, of the blur a drop shadow of this radius draws (a
// third of it, as the effect images take it).
double shadowDeviation(double radius);
// A cover fitted to fill a square of `side` pixels (cropped to its middle), as an image that
// fills it.
QImage squareFill(const QImage &cover, int side);

} // namespace RecordFaces
