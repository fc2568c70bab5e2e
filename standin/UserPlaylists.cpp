/*
 * Keeps each user's editable playlists in memory, separately for each provider. A list is copied
 * from the demo catalogue the first time it is touched, and edits then change only that copy.
 * Every public function takes the one mutex, gets the list through the same helper and works on it
 * in place, while readers receive copies. Nothing is written to disk, so edits last as long as the
 * process.
 */
#include "UserPlaylists.h"

#include "StandinState.h"

#include <QHash>
#include <QRandomGenerator>

#include <mutex>

namespace {

// Not recursive: the public functions lock it and must not call one another, and listFor relies on
// its caller holding it.
std::mutex mutex;
// user id → provider wire value → playlists in the service's order
QHash<QString, QHash<QString, QList<UserPlaylists::Playlist>>> lists;

// The reference points into the shared hash, so use it only while the mutex is held.
QList<UserPlaylists::Playlist> &listFor(const StandinState &state, const QString &userId, Provider provider)
{
    auto &perUser = lists[userId];
    const QString wire = Providers::wire(provider);
    // Tests for the entry, not for an empty list, so a user who removed every playlist does not
    // get the demo ones back.
    if (!perUser.contains(wire)) {
        QList<UserPlaylists::Playlist> initial;
        const Catalogue &catalogue = state.catalogue();
        for (const QString &key : catalogue.library(provider).ownedPlaylists) {
            // Every key in ownedPlaylists must name a catalogue playlist, as the result is used
            // without a check.
            const CataloguePlaylist *playlist = catalogue.playlist(key);
            initial.append({catalogue.serviceId(provider, "playlist", key), playlist->title, playlist->songs});
        }
        perUser.insert(wire, initial);
    }
    return perUser[wire];
}

QString newId(Provider provider)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The base limits the choice to the start of the alphabet: 10 gives digits only, 62 all
    // characters.
    auto random = [](int length, int base) {
        QString text;
        for (int i = 0; i < length; ++i)
            text.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(base)]));
        return text;
    };
    switch (provider) {
    case Provider::Spotify: return random(22, 62);
    case Provider::AppleMusic: return QStringLiteral("p.") + random(14, 62);
    // The first digit is drawn from 1 to 8, as the upper bound is excluded, so the ten-digit id
    // never starts with zero.
    case Provider::Deezer: return QString::number(QRandomGenerator::global()->bounded(1, 9)) + random(9, 10);
    }
    return {};
}

} // namespace

namespace UserPlaylists {

QList<Playlist> owned(const StandinState &state, const QString &userId, Provider provider)
{
    std::lock_guard lock(mutex);
    return listFor(state, userId, provider);
}

std::optional<Playlist> find(const StandinState &state, const QString &userId, Provider provider, const QString &id)
{
    std::lock_guard lock(mutex);
    for (const Playlist &playlist : listFor(state, userId, provider))
        if (playlist.id == id)
            return playlist;
    return std::nullopt;
}

Playlist create(const StandinState &state, const QString &userId, Provider provider, const QString &title, const QStringList &songs)
{
    std::lock_guard lock(mutex);
    Playlist playlist{newId(provider), title, songs};
    // Puts the newest first: creating A and then B gives B, A, then the demo playlists.
    listFor(state, userId, provider).prepend(playlist);
    return playlist;
}

bool rename(const StandinState &state, const QString &userId, Provider provider, const QString &id, const QString &title)
{
    std::lock_guard lock(mutex);
    for (Playlist &playlist : listFor(state, userId, provider))
        if (playlist.id == id) {
            playlist.title = title;
            return true;
        }
    return false;
}

bool remove(const StandinState &state, const QString &userId, Provider provider, const QString &id)
{
    std::lock_guard lock(mutex);
    // removeIf returns how many entries went, so an unknown id gives false.
    return listFor(state, userId, provider).removeIf([&](const Playlist &playlist) { return playlist.id == id; }) > 0;
}

bool addSongs(const StandinState &state, const QString &userId, Provider provider, const QString &id, const QStringList &songs)
{
    std::lock_guard lock(mutex);
    for (Playlist &playlist : listFor(state, userId, provider))
        if (playlist.id == id) {
            // Songs already present are added again, so a playlist can hold duplicates.
            playlist.songs.append(songs);
            return true;
        }
    return false;
}

bool removeSongs(const StandinState &state, const QString &userId, Provider provider, const QString &id, const QStringList &songs)
{
    std::lock_guard lock(mutex);
    for (Playlist &playlist : listFor(state, userId, provider))
        if (playlist.id == id) {
            // Each listed key removes one occurrence, the first: taking "a" from a, b, a leaves b,
            // a. Absent keys are skipped and the result is still true.
            for (const QString &song : songs)
                playlist.songs.removeOne(song);
            return true;
        }
    return false;
}

void forget(const QString &userId)
{
    std::lock_guard lock(mutex);
    // Drops the lists of all providers; a later access for this user starts again from the demo
    // playlists.
    lists.remove(userId);
}

} // namespace UserPlaylists
