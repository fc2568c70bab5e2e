#pragma once

#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The turntable's images, prepared once per style, cover, size and screen off the GUI thread and
// kept in a bounded cache, so that a turning record is one image that only turns and what lies
// on it or under it is drawn once. Using the singleton installs the "nowplaying" image provider
// on the engine. Covers come through the effect images' loader (EffectImages), over http(s) or
// from the app's own images; anything else is no cover.
//
// Sizes are in points: give the `Image` a `sourceSize` of the size it shows, and the image is made
// at that many pixels times the window's device pixel ratio.
//
// QML API:
//   face(styleId, cover, provider, side)
//       The face of a record style ("image" or "artwork" kind) `side` points wide, cut to a
//       circle: a record photograph with the cover on its label, or the record made from the
//       cover, each over the service's gradient (`provider`, a wire value or "") and with its
//       spindle hole. Without a cover, or when it cannot be had, the gradient shows.
//   faceMiddle(styleId, cover, provider, side, middle)
//       The middle `middle` points wide of that face, cut to a circle (0: the whole face).
//   grooves(side)     the cover-made record's grooves, at full strength
//   sheen(side)       the light lying across a record
//   discShadow(side)  the shadow under a record `side` points wide, in an image
//                     discShadowMargin points larger on every side (place it at −margin, and
//                     move it down by the shadow's offset)
//   discShadowMargin
//   lyricsEdge(cover, backdropWidth, backdropHeight, x, y, width, height, top, devicePixelRatio)
//       The part x, y, width × height of the full-screen lyrics' backdrop (the cover blurred
//       and darkened, as FullScreenLyrics draws it on a backdrop of that size, or black without
//       it), running from opaque at its top edge (`top`) or its bottom edge to clear at the
//       other: laid over the ends of the lyrics column, it fades them out towards the edge.
class NowPlayingImages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int discShadowMargin READ discShadowMargin CONSTANT)

public:
    // The record's shadow: black at 45 %, blurred as a drop shadow of radius 22 points.
    static constexpr double discShadowBlur = 22;
    static constexpr double discShadowOpacity = 0.45;

    // Not default-constructible: QML then makes the singleton through create(), which installs
    // the provider.
    explicit NowPlayingImages(QObject *parent) : QObject(parent) {}
    static NowPlayingImages *create(QQmlEngine *engine, QJSEngine *);
    static void install(QQmlEngine *engine);

    int discShadowMargin() const;

    Q_INVOKABLE QUrl face(const QString &styleId, const QUrl &cover, const QString &provider, qreal side) const;
    Q_INVOKABLE QUrl faceMiddle(const QString &styleId, const QUrl &cover, const QString &provider, qreal side,
                                qreal middle) const;
    Q_INVOKABLE QUrl grooves(qreal side) const;
    Q_INVOKABLE QUrl sheen(qreal side) const;
    Q_INVOKABLE QUrl discShadow(qreal side) const;
    Q_INVOKABLE QUrl lyricsEdge(const QUrl &cover, qreal backdropWidth, qreal backdropHeight, qreal x, qreal y,
                                qreal width, qreal height, bool top, qreal devicePixelRatio) const;

    // The full-screen lyrics' backdrop: the cover blurred by this radius (EffectImages.blurred),
    // enlarged about the centre by this factor, at this opacity on black, under black at this
    // opacity.
    static constexpr double backdropBlur = 70;
    static constexpr double backdropScale = 1.15;
    static constexpr double backdropCoverOpacity = 0.55;
    static constexpr double backdropShade = 0.4;
};

// The "nowplaying" image provider behind NowPlayingImages.
class NowPlayingImageProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // How many images have been made rather than served from the cache, since the start.
    static int preparedCount();
    // Empties the cache (tests).
    static void clearCache();
};
