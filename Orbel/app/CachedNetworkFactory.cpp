#include "app/CachedNetworkFactory.h"

#include <QAtomicInt>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

QNetworkAccessManager *CachedNetworkFactory::create(QObject *parent)
{
    static QAtomicInt counter;
    auto *manager = new QNetworkAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    // Two disk caches must never share a folder: each manager gets its own.
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                             + QStringLiteral("/Orbel/qml-%1").arg(counter.fetchAndAddRelaxed(1)));
    cache->setMaximumCacheSize(qint64(512) * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}
