#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The pictures the widget's views show, as "image://widget/<id>":
//   <key>                   an entry's decoded vinyl or cover, put here by the host
//   symbol/<name>/<rrggbb>  a button's symbol ("play.fill", "pause.fill", "backward.fill",
//                           "forward.fill", "shuffle", "repeat", "repeat.1") in that colour
// Images may be asked for from the engine's loader threads.
class WidgetImages : public QQuickImageProvider
{
public:
    WidgetImages();

    static constexpr const char *providerId = "widget";

    // Keeps `image` under `key`; a null image removes it. Answers the URL the views load.
    QString put(const QString &key, const QImage &image);
    void remove(const QString &key);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The symbol drawn at `side` pixels, or null for a name the widget does not use.
    static QImage symbol(const QString &name, const QColor &color, int side);

private:
    QMutex m_mutex;
    QHash<QString, QImage> m_images;
};
