/*
 * Registers the backend's groups of routes and holds the account lookups they share. A handler
 * asks requireUser for the user behind the bearer token and stops when it gets nothing, the 401
 * being written already. With that id, catalogueProvider picks a service from the hosted rows: the
 * preferred one, else the first linked, else Deezer. Rows are read anew on each call, so a changed
 * preference counts from the next request.
 */
#include "routes/Routes.h"

#include "routes/BackendSupport.h"

#include "Service.h"
#include "StandinState.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace Backend {

std::optional<QString> requireUser(Service &service, const httplib::Request &request, httplib::Response &response)
{
    const QString token = Reply::bearer(request);
    const auto caller = token.isEmpty() ? std::nullopt : service.state().hosted().caller(token);
    if (!caller) {
        Reply::error(response, 401, QStringLiteral("unauthorized"));
        return std::nullopt;
    }
    return caller->userId;
}

std::optional<Provider> requireProvider(const httplib::Request &request, httplib::Response &response)
{
    const auto provider = Providers::fromWire(Reply::param(request, "provider"));
    if (!provider)
        Reply::error(response, 400, QStringLiteral("unknown provider"));
    return provider;
}

QList<Provider> linkedProviders(StandinState &state, const QString &userId)
{
    return state.hosted().withRows("music_connections", [&](HostedStore::Rows &rows) {
        QList<Provider> providers;
        // Rows with an unknown provider are skipped. Row order is kept, and it decides which
        // service catalogueProvider falls back to.
        for (const QJsonObject &row : rows)
            if (row.value("user_id").toString() == userId)
                if (const auto provider = Providers::fromWire(row.value("provider").toString()))
                    providers.append(*provider);
        return providers;
    });
}

std::optional<Provider> preferredProvider(StandinState &state, const QString &userId)
{
    return state.hosted().withRows("profiles", [&](HostedStore::Rows &rows) -> std::optional<Provider> {
        // An unknown preference gives nothing, just like a missing profile, so the linked services
        // are tried next.
        for (const QJsonObject &row : rows)
            if (row.value("id").toString() == userId)
                return Providers::fromWire(row.value("preferred_provider").toString());
        return std::nullopt;
    });
}

Provider catalogueProvider(StandinState &state, const QString &userId)
{
    if (const auto preferred = preferredProvider(state, userId))
        return *preferred;
    const QList<Provider> linked = linkedProviders(state, userId);
    return linked.isEmpty() ? Provider::Deezer : linked.first();
}

QString randomToken(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (char &byte : data)
        byte = char(QRandomGenerator::system()->bounded(256));
    // Two hex digits per byte: 16 bytes give 32 characters.
    return QString::fromLatin1(data.toHex());
}

} // namespace Backend

namespace Routes {

void backend(Service &service)
{
    backendAccount(service);
    backendCatalogue(service);
    backendSite(service);
    backendRoom(service);
}

} // namespace Routes
