#include "core/Network.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaEnum>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <qcoro/qcoronetworkreply.h>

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

QCoro::Task<Reply> send(QNetworkRequest request, QByteArray verb, QByteArray body,
                        std::chrono::milliseconds timeout, qint64 maxBody)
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
    auto tooLarge = std::make_shared<bool>(false);
    if (maxBody >= 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, maxBody, tooLarge](qint64 received, qint64 total) {
            if (!*tooLarge && (received > maxBody || total > maxBody)) {
                *tooLarge = true;
                // Not from inside the reply's own signal: aborting finishes the reply, which
                // resumes the waiting coroutine while the reply is still mid-emission.
                QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
            }
        });
    }

    co_await reply;

    if (*tooLarge)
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
