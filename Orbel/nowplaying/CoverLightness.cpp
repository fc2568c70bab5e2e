#include "nowplaying/CoverLightness.h"

#include "core/Network.h"
#include "core/WebUrl.h"

#include <QBuffer>
#include <QCache>
#include <QHash>
#include <QImageReader>
#include <QNetworkRequest>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <array>

namespace {

constexpr int side = 16;
constexpr std::chrono::seconds downloadTimeout{30};

// Kept measures; only the GUI thread reads and writes it.
QCache<QString, double> &cache()
{
    static QCache<QString, double> measures(CoverLightness::entries);
    return measures;
}

// One download and measure in progress, which later askers for the same URL wait for.
class Pending : public QObject
{
    Q_OBJECT
public:
    std::optional<double> value;
signals:
    void done();
};

QHash<QString, QPointer<Pending>> &inFlight()
{
    static QHash<QString, QPointer<Pending>> pending;
    return pending;
}

} // namespace

CoverLightness::CoverLightness(QObject *parent)
    : QObject(parent)
{
}

void CoverLightness::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    setLightness(std::nullopt);
    run(url, ++m_generation);
}

void CoverLightness::setLightness(std::optional<double> value)
{
    if (value == m_lightness)
        return;
    m_lightness = value;
    emit lightnessChanged();
}

QCoro::Task<> CoverLightness::run(QUrl url, quint64 generation)
{
    QPointer<CoverLightness> self(this);
    const std::optional<double> value = co_await measure(url);
    // A view that went away or moved on to another cover keeps nothing of this one.
    if (!self || generation != self->m_generation)
        co_return;
    self->setLightness(value);
}

QString CoverLightness::cacheKey(const QUrl &url)
{
    return QStringLiteral("v2:") + url.toString(QUrl::FullyEncoded);
}

std::optional<double> CoverLightness::cached(const QUrl &url)
{
    if (const double *value = cache().object(cacheKey(url)))
        return *value;
    return std::nullopt;
}

void CoverLightness::clearCache()
{
    cache().clear();
}

QCoro::Task<std::optional<double>> CoverLightness::measure(QUrl url)
{
    if (!webUrl(url.toString(QUrl::FullyEncoded)))
        co_return std::nullopt;
    const QString key = cacheKey(url);
    if (const std::optional<double> known = cached(url))
        co_return known;

    if (QPointer<Pending> running = inFlight().value(key)) {
        co_await qCoro(running.data(), &Pending::done);
        std::optional<double> shared;
        if (running)
            shared = running->value;
        co_return shared;
    }

    auto *pending = new Pending;
    inFlight().insert(key, pending);
    QByteArray body;
    try {
        QNetworkRequest request(url);
        Network::Reply reply = co_await Network::send(request, "GET", {}, downloadTimeout, BodyKind::Artwork);
        if (reply.status >= 200 && reply.status < 300)
            body = std::move(reply.body);
    } catch (...) {
        // An unreachable or oversized cover has no lightness; nothing is kept, so it is tried again.
    }
    std::optional<double> value;
    if (!body.isEmpty()) {
        // A named future over a plain function: with a capturing lambda as a temporary of the
        // co_await expression, this compiler released the captured body while the worker still
        // held it (heap corruption seen under valgrind).
        QFuture<std::optional<double>> decoding = QtConcurrent::run(&CoverLightness::ofData, body);
        value = co_await decoding;
    }
    if (value)
        cache().insert(key, new double(*value));
    inFlight().remove(key);
    pending->value = value;
    emit pending->done();
    pending->deleteLater();
    co_return value;
}

std::optional<double> CoverLightness::ofData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
            return std::nullopt;
        // Formats that can (JPEG) decode straight at a small size; the others are scaled after.
        if (size.width() > 256 || size.height() > 256)
            reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return ofImage(image);
}

std::optional<double> CoverLightness::ofImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage small(side, side, QImage::Format_RGBA8888_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), image);
    }
    std::array<double, side * side> luma{};
    for (int y = 0; y < side; ++y) {
        const uchar *row = small.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            const uchar *p = row + x * 4;
            luma[size_t(y * side + x)] = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
        }
    }
    std::sort(luma.begin(), luma.end());
    const size_t start = luma.size() * 65 / 100;
    double sum = 0;
    for (size_t i = start; i < luma.size(); ++i)
        sum += luma[i];
    return sum / double(luma.size() - start);
}

#include "CoverLightness.moc"
