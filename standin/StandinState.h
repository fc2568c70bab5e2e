#pragma once

#include "Catalogue.h"
#include "HostedStore.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <optional>

class Service;

// What every service of the process shares: the demo catalogue, the hosted database with its users
// and tokens, and the settings that tests change through the control API.
class StandinState {
public:
    StandinState();

    // The six services, in the order of their fixed ports.
    static const QStringList &serviceNames();

    void addService(Service *service);
    QString baseUrl(const QString &service) const;  // "http://127.0.0.1:<port>"

    QJsonValue setting(const QString &key) const;
    QJsonObject settings() const;
    void mergeSettings(const QJsonObject &changes);

    qint64 nextSequence() { return ++m_sequence; }

    // Control routes that are not tied to one service (users, settings, rows).
    bool control(const httplib::Request &request, httplib::Response &response);

    // Tokens the backend hands out for other services (the Spotify Web API, the Apple catalogue):
    // `kind` names the service; the user they were issued to, while they are valid.
    QString issueServiceToken(const QString &kind, const QString &userId, qint64 lifetimeSeconds);
    std::optional<QString> serviceTokenUser(const QString &kind, const QString &token) const;

    const Catalogue &catalogue() const { return m_catalogue; }
    HostedStore &hosted() { return m_hosted; }

private:
    Catalogue m_catalogue;
    HostedStore m_hosted;
    QHash<QString, Service *> m_services;
    mutable std::mutex m_settingsMutex;
    QJsonObject m_settings;
    std::atomic<qint64> m_sequence{0};
    struct ServiceToken { QString kind; QString userId; qint64 expiresAt; };
    mutable std::mutex m_tokenMutex;
    QHash<QString, ServiceToken> m_serviceTokens;
};
