#pragma once

#include "Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class StandinState;

// The playlists a user owns on each service, as edits leave them. They start as the demo library's
// own playlists; created ones join them. Song keys, not service ids, are stored.
namespace UserPlaylists {
struct Playlist {
    QString id;        // the service's playlist id
    QString title;
    QStringList songs; // catalogue song keys
};

QList<Playlist> owned(const StandinState &state, const QString &userId, Provider provider);
std::optional<Playlist> find(const StandinState &state, const QString &userId, Provider provider, const QString &id);
Playlist create(const StandinState &state, const QString &userId, Provider provider, const QString &title, const QStringList &songs);
bool rename(const StandinState &state, const QString &userId, Provider provider, const QString &id, const QString &title);
bool remove(const StandinState &state, const QString &userId, Provider provider, const QString &id);
bool addSongs(const StandinState &state, const QString &userId, Provider provider, const QString &id, const QStringList &songs);
bool removeSongs(const StandinState &state, const QString &userId, Provider provider, const QString &id, const QStringList &songs);
void forget(const QString &userId);
}
