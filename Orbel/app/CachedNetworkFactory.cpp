#include "app/CachedNetworkFactory.h"

#include "core/Network.h"

#include <QAtomicInt>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace {

// What the views load through the engine are images: each body is held to the artwork bound.
class BoundedManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        Network::bound(reply, BodyKind::Artwork);
        return reply;
    }
};

} // namespace

QNetworkAccessManager *CachedNetworkFactory::create(QObject *parent)
{
    static QAtomicInt counter;
    auto *manager = new BoundedManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    // Two disk caches must never share a folder: each manager gets its own.
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                             + QStringLiteral("/Orbel/qml-%1").arg(counter.fetchAndAddRelaxed(1)));
    cache->setMaximumCacheSize(qint64(512) * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}
