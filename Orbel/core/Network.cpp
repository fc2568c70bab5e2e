#include "core/Network.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaEnum>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 diskCacheBytes = 512LL * 1024 * 1024;

// Enforces the two rules that protect a bearer token, whatever the caller put in the request.
class GuardedManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override
    {
        QNetworkRequest request(original);
        if (request.hasRawHeader("Authorization")) {
            // A signed answer belongs to one user: keep it off the disk.
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
            // Qt repeats the request's headers on a redirect: never toward another origin.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::SameOriginRedirectPolicy);
        }
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
};

QPointer<QNetworkAccessManager> sharedManager;

constexpr const char *tooLargeProperty = "orbelBodyTooLarge";
// How far past its bound a body may be read before it is seen to be past it.
constexpr qint64 readAhead = 256 * 1024;

QString describe(QNetworkReply::NetworkError code, const QUrl &url)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    // Only the host: paths and queries may carry ids or tokens.
    return QStringLiteral("%1 (%2)").arg(name ? QString::fromLatin1(name) : QString::number(code),
                                         url.host().isEmpty() ? url.scheme() : url.host());
}

} // namespace

namespace Network {

QByteArray Reply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QNetworkAccessManager &manager()
{
    if (!sharedManager) {
        auto *app = QCoreApplication::instance();
        Q_ASSERT_X(app && QThread::currentThread() == app->thread(), "Network::manager",
                   "the shared manager lives on the GUI thread");
        auto *created = new GuardedManager(app);
        created->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        auto *cache = new QNetworkDiskCache(created);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        cache->setCacheDirectory(QDir(base).filePath(QStringLiteral("Pova/network")));
        cache->setMaximumCacheSize(diskCacheBytes);
        created->setCache(cache);
        sharedManager = created;
    }
    return *sharedManager;
}

void bound(QNetworkReply *reply, BodyKind kind)
{
    // Qt's HTTP thread reads as fast as the server sends, whatever this thread has handled, and
    // reports progress at most every 100 ms: hundreds of megabytes can be in memory before a check
    // on progress runs. So the HTTP thread gets a read buffer a little larger than the bound, past
    // which it stops reading until the body is read, and every arrival is checked. (An error page is
    // dropped past its own, lower bound, but the buffer keeps the kind's: Qt's HTTP thread does not
    // take up reading again when a buffer grows.)
    reply->setReadBufferSize(bodyBound(kind) + readAhead);
    auto received = std::make_shared<qint64>(0);
    const auto check = [reply, kind, received](qint64 total) {
        if (droppedTooLarge(reply))
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const qint64 limit = status >= 400 ? std::min(bodyBound(kind), bodyBound(BodyKind::ErrorBody)) : bodyBound(kind);
        *received = std::max(*received, reply->bytesAvailable());
        if (*received <= limit && total <= limit)
            return;
        reply->setProperty(tooLargeProperty, true);
        qWarning("network: an answer from %s passed %lld bytes and was dropped",
                 qUtf8Printable(reply->url().host()), limit);
        // Not from inside the reply's own signal: aborting finishes the reply, which may resume a
        // waiting coroutine while the reply is still mid-emission.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        check(length.isValid() ? length.toLongLong() : -1);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [check] { check(-1); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [received, check](qint64 got, qint64 total) {
        *received = std::max(*received, got);
        check(total);
    });
}

bool droppedTooLarge(const QNetworkReply *reply)
{
    return reply->property(tooLargeProperty).toBool();
}

QCoro::Task<Reply> send(QNetworkRequest request, QByteArray verb, QByteArray body,
                        std::chrono::milliseconds timeout, BodyKind kind)
{
    request.setTransferTimeout(int(timeout.count()));
    auto &nam = manager();
    QNetworkReply *reply = nullptr;
    if (verb == "HEAD")
        reply = nam.head(request);
    else if (body.isEmpty() && verb == "GET")
        reply = nam.get(request);
    else if (body.isEmpty() && verb != "POST" && verb != "PUT" && verb != "PATCH")
        reply = nam.sendCustomRequest(request, verb);
    else
        // Even an empty body: without one Qt sends no Content-Length, and servers refuse the POST.
        reply = nam.sendCustomRequest(request, verb, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    bound(reply, kind);

    co_await reply;

    if (droppedTooLarge(reply))
        throw TransportError(QNetworkReply::UnknownContentError,
                             QStringLiteral("answer too large (%1)").arg(request.url().host()));

    Reply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        result.isHttp = true;
        result.status = status.toInt();
    } else if (reply->error() != QNetworkReply::NoError) {
        throw TransportError(reply->error(), describe(reply->error(), request.url()));
    }
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    co_return result;
}

} // namespace Network
