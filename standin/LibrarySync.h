#pragma once

#include "Catalogue.h"

#include <QJsonObject>
#include <QList>

class StandinState;

// The backend's mirror of a linked service's library into the hosted tables.
namespace LibrarySync {
// Adds (or keeps) the user's connection row for the service, not yet synced.
void connect(StandinState &state, const QString &userId, Provider provider);
// Fills the library at once and marks the service synced.
void fillNow(StandinState &state, const QString &userId, Provider provider);
// Starts a sync in the background: a first sync adds its rows over "syncDurationMs", a later one
// swaps them in at the end; either marks the service synced when it ends. A sync already running
// for the same user and service is not started twice. Answers false when the service isn't linked.
bool start(StandinState &state, const QString &userId, Provider provider);
// The rows a sync writes for the service (without owner and row id).
QList<QJsonObject> rows(const StandinState &state, Provider provider);
// What the service reports of the library's size before the sync.
int expectedTracks(const StandinState &state, Provider provider);
int expectedPlaylists(const StandinState &state, Provider provider);
}
