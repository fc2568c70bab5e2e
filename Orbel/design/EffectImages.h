#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Rounded covers, blurred backdrops, soft shadows and tints as plain images, prepared once per
// source and size off the GUI thread and kept in a bounded cache, so that views draw them without
// shader effects and the software scene graph can draw them too. Using the singleton installs the
// "effect" image provider on the engine, as SymbolIcons does for "icon".
//
// Each function returns the address of an image for an `Image` (a `BorderImage` for the box
// shadows), or an empty address when there is nothing to draw: a source that is not one of the
// app's own images ("qrc:") or a strict http(s) address, or a size that is not positive. Sources
// over http(s) come through the process's shared network manager and its disk cache.
//
// Sizes are in points. Give the `Image` a `sourceSize` of the size it shows (its width and height):
// the image is then made at that many pixels times the window's device pixel ratio, and radii and
// blurs scale with it. Without a `sourceSize` it is made at one pixel per point. A failed load or
// decode leaves the `Image` in its `Error` status.
//
// QML API:
//   rounded(source, width, height, radius[, border, borderWidth])
//       The source cropped to fill width × height (aspect kept, centred) and cut to a rounded
//       rectangle of corner radius `radius`; a radius of half the shorter side or more gives a
//       circle (or a capsule). With a `border` colour, a line of `borderWidth` points (default 1)
//       is drawn inside the edge.
//   blurred(source, width, height, radius[, saturation])
//       The source cropped to fill width × height, blurred by `radius` points (the reach of the
//       blur, as FastBlur's radius: a Gaussian of deviation radius / 3), then its saturation scaled
//       by `saturation` (1, the default, leaves it; 1.5 is half as saturated again; 0 is grey).
//       Its edges keep their colour: scale the `Image` up to hide them if wanted.
//       A blur of more than 12 pixels comes smaller than asked, by its deviation over 4 pixels
//       (a blur that wide has no detail to lose): the `Image` scales it to its size.
//   boxShadow(radius, blur, spread, color)
//       The nine-patch shadow of a rounded rectangle of corner radius `radius`: the shape grown by
//       `spread`, blurred by `blur` points (as DropShadow's radius), in `color`. For a
//       `BorderImage` that covers the shape grown by boxShadowMargin(blur, spread) on every side
//       (moved by the shadow's offset), with all four `border`s boxShadowBorder(radius, blur,
//       spread). Only for shapes where boxShadowStretches(...) is true; smaller shapes use
//       boxShadowSized. RoundedShadow.qml does all of this.
//   boxShadowSized(width, height, radius, blur, spread, color)
//       The same shadow made for one shape size: an image boxShadowMargin larger on every side.
//   boxShadowMargin(blur, spread), boxShadowBorder(radius, blur, spread)
//   boxShadowStretches(width, height, radius, blur, spread)
//   shadowOf(source, width, height, blur, color)
//       The soft shadow of an arbitrary image's alpha (a shape that is not a rectangle): the
//       source stretched to width × height, blurred by `blur` points, in `color`, in an image
//       shadowMargin(blur) larger on every side. Place it at -shadowMargin(blur) plus the offset.
//   shadowMargin(blur)
//   tinted(source, width, height, color)
//       The source stretched to width × height with every pixel in `color`, keeping its alpha
//       (times the colour's alpha): a symbol or mask recoloured.
//
// Addresses are "image://effect/<operation>?<parameters>&src=<source, base64url>"; build them with
// the functions above, never by hand.
class EffectImages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML then makes the singleton through create(), which
    // installs the provider.
    explicit EffectImages(QObject *parent) : QObject(parent) {}

    static EffectImages *create(QQmlEngine *engine, QJSEngine *);
    // Installs the provider on `engine` unless it has one already.
    static void install(QQmlEngine *engine);

    // The source as an effect image may load it: the app's own images and strict http(s)
    // addresses; anything else gives an empty address.
    static QUrl allowedSource(const QUrl &source);

    Q_INVOKABLE QUrl rounded(const QUrl &source, qreal width, qreal height, qreal radius,
                             const QColor &border = Qt::transparent, qreal borderWidth = 1) const;
    Q_INVOKABLE QUrl blurred(const QUrl &source, qreal width, qreal height, qreal radius,
                             qreal saturation = 1) const;
    Q_INVOKABLE QUrl boxShadow(qreal radius, qreal blur, qreal spread, const QColor &color) const;
    Q_INVOKABLE QUrl boxShadowSized(qreal width, qreal height, qreal radius, qreal blur, qreal spread,
                                    const QColor &color) const;
    Q_INVOKABLE int boxShadowMargin(qreal blur, qreal spread) const;
    Q_INVOKABLE int boxShadowBorder(qreal radius, qreal blur, qreal spread) const;
    Q_INVOKABLE bool boxShadowStretches(qreal width, qreal height, qreal radius, qreal blur, qreal spread) const;
    Q_INVOKABLE QUrl shadowOf(const QUrl &source, qreal width, qreal height, qreal blur, const QColor &color) const;
    Q_INVOKABLE int shadowMargin(qreal blur) const { return boxShadowMargin(blur, 0); }
    Q_INVOKABLE QUrl tinted(const QUrl &source, qreal width, qreal height, const QColor &color) const;
};
