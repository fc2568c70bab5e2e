#pragma once

#include "Record.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

#include <optional>

// The pictures the widget's views show, as "image://widget/<id>". The disc is drawn here, once per
// timeline and size, so that the views only place images and turn one of them:
//   face/<key>/<side>/<ratio>    the turning face of the disc whose parts the host put under <key>:
//                                the label (cover or grey gradient) under the record's picture, or
//                                the cover as the whole record with its grooves, the centre hole,
//                                all cut to a circle; <side> in points, <ratio> device pixels per point
//   shadow/<side>/<ratio>        the disc's shadow (black at 35 %, blur radius 10, 6 down), drawn on
//                                a square `shadowMargin` points wider than the disc on every side,
//                                centred on the disc; the view moves it down itself
//   sheen/<side>/<ratio>         the two faint fixed highlights laid over the disc
//   symbol/<name>/<rrggbb>       a button's symbol ("play.fill", "pause.fill", "backward.fill",
//                                "forward.fill", "shuffle", "repeat", "repeat.1") in that colour
// Images are asked for from the engine's loader threads (the views load them asynchronously).
class WidgetImages : public QQuickImageProvider
{
public:
    WidgetImages();

    static constexpr const char *providerId = "widget";
    // How far the shadow's image reaches beyond the disc on each side, in points.
    static constexpr double shadowMargin = 14;
    // The shadow's offset below the disc, in points.
    static constexpr double shadowOffset = 6;

    // What one timeline's disc is made of (every entry of a timeline shares them).
    struct DiscParts {
        std::optional<Record> record;
        QImage vinyl;   // null: none
        QImage cover;   // null: none
    };

    // Keeps `parts` under `key` and answers the address the face's ids start with.
    QString putDisc(const QString &key, DiscParts parts);
    // Forgets the parts under `key` and every face drawn from them.
    void removeDisc(const QString &key);
    // The keys whose parts or faces are held now.
    QStringList heldKeys() const;
    // How many faces are kept, all sizes together.
    int facesHeld() const;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The face of a disc `side` points wide at `ratio` pixels per point.
    static QImage face(const DiscParts &parts, double side, double ratio);
    static QImage shadow(double side, double ratio);
    static QImage sheen(double side, double ratio);
    // The symbol drawn at `side` pixels, or null for a name the widget does not use.
    static QImage symbol(const QString &name, const QColor &color, int side);

private:
    QImage faceFor(const QString &key, const QString &size, double side, double ratio);
    QImage decorationFor(const QString &id, double side, double ratio);

    mutable QMutex m_mutex;
    QHash<QString, DiscParts> m_discs;
    QHash<QString, QHash<QString, QImage>> m_faces;   // key → size id → face
    QHash<QString, QImage> m_decorations;              // shadows and sheens by id
};
