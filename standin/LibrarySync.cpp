/*
 * Builds the library rows of a demo music service from the catalogue and writes them into the
 * hosted tables for one user and provider. The row builder touches no table; the writers add
 * owner, id and creation time under the store's lock, then stamp the matching connection row. A
 * connection row has to exist before a background sync will start. That sync runs on a detached
 * thread, and a mutex-guarded set of user and provider keys stops a second one from overlapping
 * it.
 */
#include "LibrarySync.h"

#include "CatalogueJson.h"
#include "StandinState.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Guards only the set below. The tables have the store's own lock, and no code here holds both at
// once.
std::mutex runningMutex;
// Keys of the syncs in progress, "userId|provider". A key is added before its thread starts and
// removed as the thread's last step.
QSet<QString> running;

bool isLinked(StandinState &state, const QString &userId, Provider provider)
{
    return state.hosted().withRows("music_connections", [&](HostedStore::Rows &rows) {
        for (const QJsonObject &row : rows)
            if (row.value("user_id").toString() == userId && row.value("provider").toString() == Providers::wire(provider))
                return true;
        return false;
    });
}

void markSynced(StandinState &state, const QString &userId, Provider provider)
{
    // When the user has no row for this provider the loop changes nothing, so stamping after an
    // unlink does not bring the connection back.
    state.hosted().withRows("music_connections", [&](HostedStore::Rows &rows) {
        for (QJsonObject &row : rows)
            if (row.value("user_id").toString() == userId && row.value("provider").toString() == Providers::wire(provider)) {
                row.insert("last_synced_at", HostedStore::timestamp());
                // A null clears the error of an earlier sync while keeping the column in the row.
                row.insert("sync_error", QJsonValue());
            }
        return 0;
    });
}

// Takes the rows by reference because the caller already holds the store's lock. That lock is not
// recursive, so calling withRows from here would deadlock.
void removeItems(HostedStore::Rows &rows, const QString &userId, Provider provider)
{
    rows.removeIf([&](const QJsonObject &row) {
        return row.value("user_id").toString() == userId && row.value("provider").toString() == Providers::wire(provider);
    });
}

void appendItems(StandinState &state, HostedStore::Rows &rows, const QString &userId, const QList<QJsonObject> &items)
{
    // Taken once, so all rows of one batch share the same creation time.
    const QString created = HostedStore::timestamp();
    // Each item is copied because the id and owner are added to it; the caller's list stays
    // reusable.
    for (QJsonObject item : items) {
        // nextRowId takes no lock of its own. It can therefore be called inside withRows, and
        // should be, since that lock is what keeps two threads from drawing the same id.
        item.insert("id", state.hosted().nextRowId());
        item.insert("user_id", userId);
        item.insert("created_at", created);
        rows.append(item);
    }
}

} // namespace

namespace LibrarySync {

void connect(StandinState &state, const QString &userId, Provider provider)
{
    // Search and insert happen under one lock, so two simultaneous calls cannot both miss the row
    // and add a duplicate. An existing row is left untouched, including its last sync time.
    state.hosted().withRows("music_connections", [&](HostedStore::Rows &rows) {
        for (const QJsonObject &row : rows)
            if (row.value("user_id").toString() == userId && row.value("provider").toString() == Providers::wire(provider))
                return 0;
        QJsonObject row{
            {"id", state.hosted().nextRowId()}, {"user_id", userId}, {"provider", Providers::wire(provider)},
            {"display_name", QStringLiteral("Compte démo %1").arg(Providers::displayName(provider))},
            {"created_at", HostedStore::timestamp()},
        };
        // Adds the columns not set above, with their default or null, so that readers find every
        // declared column in the row.
        HostedStore::table("music_connections")->complete(row);
        rows.append(row);
        return 0;
    });
}

void fillNow(StandinState &state, const QString &userId, Provider provider)
{
    // Built before the lock is taken, which keeps the table free for other callers meanwhile.
    const QList<QJsonObject> items = rows(state, provider);
    // Removal and insertion share one lock, so no reader sees the library empty in between.
    state.hosted().withRows("library_items", [&](HostedStore::Rows &all) {
        removeItems(all, userId, provider);
        appendItems(state, all, userId, items);
        return 0;
    });
    // Has to come after the callback has returned: it calls withRows itself and would otherwise
    // wait for its own lock.
    markSynced(state, userId, provider);
}

bool start(StandinState &state, const QString &userId, Provider provider)
{
    if (!isLinked(state, userId, provider))
        return false;
    const QString key = userId + '|' + Providers::wire(provider);
    {
        std::lock_guard lock(runningMutex);
        // A sync in progress also answers true; the caller cannot tell it from one just started.
        if (running.contains(key))
            return true;
        running.insert(key);
    }
    // Defaults to 3000 ms, and a negative setting becomes 0, which writes the rows without
    // waiting.
    const int duration = std::max(0, state.setting("syncDurationMs").toInt(3000));
    // The thread is detached and keeps a reference to the state, so the state must outlive it. The
    // other values are copied because this function returns before they are used.
    std::thread([&state, userId, provider, duration, key] {
        const QList<QJsonObject> items = rows(state, provider);
        // A sync counts as first when the table holds no row of this user and provider, whatever
        // the connection says. After fillNow has stored rows, the next sync is a later one.
        const bool first = state.hosted().withRows("library_items", [&](HostedStore::Rows &all) {
            for (const QJsonObject &row : all)
                if (row.value("user_id").toString() == userId && row.value("provider").toString() == Providers::wire(provider))
                    return false;
            return true;
        });
        constexpr int steps = 10;
        for (int step = 0; step < steps; ++step) {
            // Integer division: 3000 ms gives ten waits of 300 ms, and anything below 10 ms gives
            // no wait. Later syncs wait as well, with the old rows still in place.
            std::this_thread::sleep_for(std::chrono::milliseconds(duration / steps));
            if (!first)
                continue;
            // A first sync shows its rows arriving, as a large library would.
            const qsizetype from = items.size() * step / steps, to = items.size() * (step + 1) / steps;
            // Multiplying before dividing makes the slices meet without gaps and end exactly at
            // the last item. With 25 items, step 0 adds items 0 to 1, step 1 adds 2 to 4 and step
            // 9 adds 22 to 24.
            state.hosted().withRows("library_items", [&](HostedStore::Rows &all) {
                appendItems(state, all, userId, items.mid(from, to - from));
                return 0;
            });
        }
        // Asked again because the user may have unlinked the service during the waits. A later
        // sync then leaves the table as it is.
        if (isLinked(state, userId, provider)) {
            if (!first) {
                state.hosted().withRows("library_items", [&](HostedStore::Rows &all) {
                    removeItems(all, userId, provider);
                    appendItems(state, all, userId, items);
                    return 0;
                });
            }
            markSynced(state, userId, provider);
        }
        std::lock_guard lock(runningMutex);
        running.remove(key);
    }).detach();
    return true;
}

QList<QJsonObject> rows(const StandinState &state, Provider provider)
{
    const Catalogue &catalogue = state.catalogue();
    const LibraryPlan plan = catalogue.library(provider);
    const QString wire = Providers::wire(provider);
    QList<QJsonObject> items;
    // Runs on through all kinds: with 3 top tracks and 5 saved ones, the saved tracks get
    // positions 3 to 7.
    int position = 0;
    // Every key in the plan must name a catalogue song, and that song an existing album, because
    // both pointers are used directly.
    auto addSongs = [&](const QStringList &keys, const char *kind) {
        for (const QString &key : keys) {
            const CatalogueSong *song = catalogue.song(key);
            const CatalogueAlbum *album = catalogue.album(song->album);
            items.append(QJsonObject{
                {"provider", wire}, {"kind", kind}, {"provider_item_id", catalogue.serviceId(provider, "track", key)},
                {"title", song->title}, {"subtitle", song->artist}, {"album", album->title},
                {"artwork_url", CatalogueJson::artworkUrl(state, album->key)}, {"track_count", QJsonValue()},
                {"duration_ms", qint64(song->duration * 1000)}, {"position", position++},
            });
        }
    };
    addSongs(plan.top, "top_track");
    addSongs(plan.saved, "saved_track");
    // A larger library repeats the catalogue's songs under ids of their own. They show like any
    // track but the services do not know them.
    const int wanted = state.setting("libraryTracks").toInt(0);
    // Counts from the number of saved songs, so the setting is a total. With 12 saved and 500
    // wanted it adds 488 rows; a setting of 12 or less adds none.
    for (int n = int(plan.saved.size()); n < wanted; ++n) {
        // Wraps around the catalogue: with 40 songs, n = 85 takes song 5, and the suffix "#85"
        // sets its key apart from those of the earlier rounds.
        const CatalogueSong &song = catalogue.songs().at(n % catalogue.songs().size());
        const CatalogueAlbum *album = catalogue.album(song.album);
        items.append(QJsonObject{
            {"provider", wire}, {"kind", "saved_track"},
            {"provider_item_id", catalogue.serviceId(provider, "track", song.key + '#' + QString::number(n))},
            {"title", song.title}, {"subtitle", song.artist}, {"album", album->title},
            {"artwork_url", CatalogueJson::artworkUrl(state, album->key)}, {"track_count", QJsonValue()},
            {"duration_ms", qint64(song.duration * 1000)}, {"position", position++},
        });
    }
    addSongs(plan.recent, "recent_track");
    for (const QString &key : plan.playlists) {
        const CataloguePlaylist *playlist = catalogue.playlist(key);
        items.append(QJsonObject{
            {"provider", wire}, {"kind", "playlist"}, {"provider_item_id", catalogue.serviceId(provider, "playlist", key)},
            {"title", playlist->title},
            {"subtitle", plan.ownedPlaylists.contains(key) ? QJsonValue() : QJsonValue(playlist->curator)},
            {"album", QJsonValue()}, {"artwork_url", CatalogueJson::artworkUrl(state, key)},
            {"track_count", playlist->songs.size()}, {"duration_ms", QJsonValue()}, {"position", position++},
        });
    }
    for (const QString &key : plan.albums) {
        const CatalogueAlbum *album = catalogue.album(key);
        items.append(QJsonObject{
            {"provider", wire}, {"kind", "album"}, {"provider_item_id", catalogue.serviceId(provider, "album", key)},
            {"title", album->title}, {"subtitle", album->artist}, {"album", QJsonValue()},
            {"artwork_url", CatalogueJson::artworkUrl(state, key)}, {"track_count", album->songs.size()},
            {"duration_ms", QJsonValue()}, {"position", position++},
        });
    }
    return items;
}

int expectedTracks(const StandinState &state, Provider provider)
{
    const int saved = int(state.catalogue().library(provider).saved.size());
    // Must agree with the padding loop in rows(), which never goes below the saved songs: 12 saved
    // gives 12 for a setting of 0 and 500 for a setting of 500.
    return std::max(saved, state.setting("libraryTracks").toInt(0));
}

int expectedPlaylists(const StandinState &state, Provider provider)
{
    return int(state.catalogue().library(provider).playlists.size());
}

} // namespace LibrarySync
