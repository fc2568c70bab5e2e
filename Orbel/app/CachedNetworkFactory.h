#pragma once

#include <QQmlNetworkAccessManagerFactory>

// Network managers for the QML engine (images load on their own thread), each with a disk cache
// of its own under the cache folder, sized like the process's shared cache.
// Every body they read is held to the artwork bound.
class CachedNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
