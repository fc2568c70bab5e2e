/*
 * Fetches a cover over HTTP and turns it into a thumbnail. A load checks the address, starts the
 * request with its limits attached, waits for the reply, and hands the body to the worker pool for
 * decoding. Size and time limits act by aborting the reply, which then finishes with an error and
 * gives a null image. The shared loader keeps one network manager and disk cache for all its
 * loads.
 */
#include "CoverLoader.h"

#include "Provider.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <memory>

namespace {

// Transport failures (no answer, refused, timed out, aborted) leave nothing to decode; an HTTP
// error status still has a body, which is decoded like any other.
bool answered(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply;
    // The two ranges hold the errors Qt derives from 4xx and 5xx statuses. A 404 is inside them
    // and keeps its body; a refused connection or an aborted reply is outside and does not.
    return error == E::NoError || (error >= E::ContentAccessDenied && error <= E::UnknownContentError)
        || (error >= E::InternalServerError && error <= E::UnknownServerError);
}

// Made outside the coroutine: GCC 12 mishandles a lambda built inside a co_await expression.
QFuture<QImage> decodeOnThePool(const QByteArray &body, int maxPixelSize, int allocationLimitMiB)
{
    // Everything is captured by value because the task runs after this function has returned. The
    // buffer is created inside the task, so it lives on the worker that reads it.
    return QtConcurrent::run([body, maxPixelSize, allocationLimitMiB] {
        QBuffer buffer;
        buffer.setData(body);
        buffer.open(QIODevice::ReadOnly);
        return Provider::thumbnail(&buffer, maxPixelSize, allocationLimitMiB);
    });
}

} // namespace

CoverLoader::CoverLoader(QNetworkAccessManager *manager, Limits limits) : m_manager(manager), m_limits(limits)
{
}

CoverLoader &CoverLoader::shared()
{
    // Created once, on the first call, and never deleted; the cache is its child. A network
    // manager must be used from the thread it belongs to, so loads have to start on the thread
    // that made that first call.
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager();
        auto *cache = new QNetworkDiskCache(m);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                 + QStringLiteral("/Pova/widget-covers"));
        cache->setMaximumCacheSize(32 * 1024 * 1024);
        m->setCache(cache);
        return m;
    }();
    static CoverLoader loader(manager, Limits{});
    return loader;
}

QCoro::Task<QImage> CoverLoader::load(std::optional<QString> text, int maxPixelSize) const
{
    if (!text || text->isEmpty())
        co_return QImage();
    // Strict mode rejects a malformed address instead of repairing it. QUrl lowercases the scheme,
    // so "HTTPS" passes the comparison below.
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return QImage();

    // Copied so that nothing after the first suspension reads the loader itself.
    const Limits limits = m_limits;
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A redirect is followed only when scheme, host and port stay the same.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);
    // Releases the reply on every way out of the coroutine, through the event loop because its
    // signals may still be running.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });
    // Nothing is read before the end, so bytesAvailable() is the whole body so far. It catches a
    // server that announces no length or too small a one.
    const auto capBody = [reply, limits] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((announced.isValid() && announced.toLongLong() > limits.maxBytes) || reply->bytesAvailable() > limits.maxBytes) {
            if (reply->isRunning())
                qWarning("widget: a cover from %s passed %lld bytes and was dropped", qUtf8Printable(reply->url().host()),
                         limits.maxBytes);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, capBody);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, capBody);
    // The transfer time-out only counts silence; this bounds the whole of it.
    QTimer::singleShot(limits.deadlineMs, reply, [reply] { reply->abort(); });
    co_await reply;

    // The size is tested again here, so the cap does not depend on a signal having arrived for the
    // last bytes.
    const bool usable = answered(reply->error()) && reply->bytesAvailable() <= limits.maxBytes;
    const QByteArray body = usable ? reply->readAll() : QByteArray();
    if (body.isEmpty())
        co_return QImage();
    QFuture<QImage> decoded = decodeOnThePool(body, maxPixelSize, limits.allocationLimitMiB);
    const QImage image = co_await decoded;
    co_return image;
}
