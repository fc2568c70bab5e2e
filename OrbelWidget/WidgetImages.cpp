#include "WidgetImages.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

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

} // namespace

WidgetImages::WidgetImages() : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString WidgetImages::put(const QString &key, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    if (image.isNull()) {
        m_images.remove(key);
        return {};
    }
    m_images.insert(key, image);
    return QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), key);
}

void WidgetImages::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_images.remove(key);
}

QImage WidgetImages::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image;
    if (id.startsWith(QLatin1String("symbol/"))) {
        const QStringList parts = id.split(u'/');
        const int side = std::max({requestedSize.width(), requestedSize.height(), 16});
        if (parts.size() == 3)
            image = symbol(parts[1], QColor(u'#' + parts[2]), side);
    } else {
        QMutexLocker lock(&m_mutex);
        image = m_images.value(id);
    }
    if (size)
        *size = image.size();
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
