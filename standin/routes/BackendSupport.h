#pragma once

#include "Catalogue.h"
#include "HostedStore.h"

#include <httplib.h>

#include <QStringList>

#include <optional>

class Service;
class StandinState;

// What the backend's route files share: who is asking, and what they have linked.
namespace Backend {
// The signed-in user of the bearer token; answers 401 itself when there is none.
std::optional<QString> requireUser(Service &service, const httplib::Request &request, httplib::Response &response);
// The "provider" query parameter; answers 400 itself when it names no service.
std::optional<Provider> requireProvider(const httplib::Request &request, httplib::Response &response);
QList<Provider> linkedProviders(StandinState &state, const QString &userId);
std::optional<Provider> preferredProvider(StandinState &state, const QString &userId);
// The service the catalogue answers for: the favourite, else the first linked, else Deezer.
Provider catalogueProvider(StandinState &state, const QString &userId);
QString randomToken(int bytes);
}
