#pragma once

#include "common/Standin.h"

#include "core/Track.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <qcoro/qcorotask.h>

// One stand-in for a test case and the configuration pointing at it; each test function signs in
// a fresh user (newUser) whose three services are linked and synced, and gets an empty cache
// folder.
class PlaylistFixture
{
public:
    PlaylistFixture();
    ~PlaylistFixture();

    Standin standin;
    StandinUser user;
    std::unique_ptr<QTemporaryDir> cache;

    // Signs a new user in, empties the cache folder, clears faults and recorded requests.
    bool newUser();
    QString cacheFolder() const { return cache->filePath(QStringLiteral("Pova/tracks")); }

    // The backend's requests whose method and path (before "?") match, since the last clear.
    QList<RecordedRequest> requests(const QByteArray &method, const QByteArray &path) const;
    QList<RecordedRequest> edits() const { return requests("POST", "/api/playlists"); }
    // The next request to the path answers `status` (once), optionally after a delay.
    void failNext(const QByteArray &method, const QByteArray &path, int status, int delayMs = 0);

    // The user's editable playlists of a service and the tracks of a source, straight from the
    // stand-in (not through the client under test).
    QList<QJsonObject> ownedPlaylists(const QString &provider) const;
    QList<Track> tracksOf(const QString &source) const;

    // Runs a task to its end, with the event loop turning meanwhile.
    template<class T>
    static T wait(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }
    static void wait(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
};
