#pragma once

#include "core/API.h"
#include "core/LibraryCard.h"
#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// The one object that knows which playlists the user may edit on each service, sends every
// playlist edit to the backend ("/api/playlists") and keeps the track lists of the playlists and
// albums the pages show, in memory and in cache files.
//
// Edits never throw: they answer nothing on success or the text to show. The only change the
// store makes on its own is the optimistic append of an "add"; every other local change around
// an edit is its caller's, and so is showing the text.
//
// QML reads `lists`, `loadFailed` and `tracksRevision` to follow the state, and calls the
// invokables below (providers by wire value, tracks and cards as their value types).
class PlaylistStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")
    // Wire value → the editable playlists of that service ({provider, id, title}), in the
    // backend's order. A service without an entry is not loaded.
    Q_PROPERTY(QVariantMap lists READ listsMap NOTIFY listsChanged)
    // Wire values of the services whose last fetch failed.
    Q_PROPERTY(QStringList loadFailed READ loadFailedIds NOTIFY loadFailedChanged)
    // Changes whenever any track list changes: bindings that call tracksFor() read it too.
    Q_PROPERTY(int tracksRevision READ tracksRevision NOTIFY tracksChanged)

public:
    // `cacheFolder` empty: the user's "Pova/tracks" cache folder.
    explicit PlaylistStore(QObject *parent = nullptr, QString cacheFolder = {});

    const QHash<MusicProvider, QList<API::EditablePlaylist>> &lists() const { return m_lists; }
    const QSet<MusicProvider> &loading() const { return m_loading; }
    const QHash<QString, QList<Track>> &tracks() const { return m_tracks; }
    const QHash<QString, qint64> &seenCounts() const { return m_seenCounts; }
    const QSet<MusicProvider> &loadFailed() const { return m_loadFailed; }

    // Fetches the service's editable playlists unless they are present or a fetch is running.
    QCoro::Task<> load(MusicProvider provider);
    bool isEditable(MusicProvider provider, const QString &playlistId) const;
    // No list and no failure recorded (a service nobody asked for counts as loading).
    bool isLoading(MusicProvider provider) const;

    // Sends one edit; "provider" is set to the service whatever the body held. `track` is the
    // optimistic entry of an "add" (ignored for any other action).
    QCoro::Task<std::optional<QString>> edit(MusicProvider provider, QJsonObject body,
                                             std::optional<Track> track = std::nullopt);

    // Local changes to a known list (the key is a card's source).
    void addLocal(const QString &key, const Track &track);
    std::optional<std::pair<Track, int>> removeLocal(const QString &key, const QString &trackId);
    void insertLocal(const QString &key, const Track &track, int index);
    // Replaces (or makes) a list in memory only: a playlist just created, before it exists.
    void setTracks(const QString &key, QList<Track> tracks);

    // Shows the cached list at once when memory has none, then asks the backend; answers
    // whether the backend delivered.
    QCoro::Task<bool> loadTracks(QString key);
    // The library's playlist cards: a known list whose card shows another count is fetched again.
    void noteCards(const QList<LibraryCard> &cards);

    QString cacheFolder() const { return m_cacheFolder; }
    // Before this computer's data is erased: the lists fetched until now are not written to the
    // cache, and the writes already queued have landed.
    void dropPendingCacheWrites();
    // The cache file of a key; none for a key that is not cached (see TrackCache::fileName).
    std::optional<QString> cacheFileURL(const QString &key) const;

    // The text shown for a failed edit, with the service's name.
    static QString failureText(MusicProvider provider, const std::exception_ptr &error);

    // ---- QML ----
    Q_INVOKABLE QCoro::QmlTask load(const QString &providerId);
    Q_INVOKABLE bool isEditable(const QString &providerId, const QString &playlistId) const;
    Q_INVOKABLE bool isLoading(const QString &providerId) const;
    Q_INVOKABLE bool hasFailed(const QString &providerId) const;
    Q_INVOKABLE QVariantList editablePlaylists(const QString &providerId) const;
    // Resolves with "" on success, or the failure text. `track` may be undefined.
    Q_INVOKABLE QCoro::QmlTask edit(const QString &providerId, const QVariantMap &body, const QVariant &track);
    Q_INVOKABLE bool hasTracks(const QString &key) const { return m_tracks.contains(key); }
    Q_INVOKABLE QVariantList tracksFor(const QString &key) const;
    // Resolves with whether the backend delivered.
    Q_INVOKABLE QCoro::QmlTask loadTrackList(const QString &key);
    Q_INVOKABLE void noteCards(const QVariantList &cards);

signals:
    void listsChanged();
    void loadFailedChanged();
    void tracksChanged();

private:
    QVariantMap listsMap() const;
    QStringList loadFailedIds() const;
    int tracksRevision() const { return m_tracksRevision; }

    // A list put in whole (from the backend, a file or a caller) gets a new stamp; the local
    // operations keep it. A rollback touches only the list it appended to.
    void replaceTracks(const QString &key, QList<Track> tracks);
    void tracksEdited();
    bool append(const QString &key, const Track &track);
    void rollBackAppend(const QString &key, quint64 stamp, const Track &track);
    void refreshLater(const QString &key);
    QCoro::Task<> compareWithFile(QString key, QString file, qint64 count, bool seenBefore);

    QHash<MusicProvider, QList<API::EditablePlaylist>> m_lists;
    QSet<MusicProvider> m_loading;
    QHash<QString, QList<Track>> m_tracks;
    QHash<QString, qint64> m_seenCounts;
    QSet<MusicProvider> m_loadFailed;

    QHash<QString, quint64> m_stamps;
    quint64 m_nextStamp = 0;
    int m_tracksRevision = 0;
    QString m_cacheFolder;
    // Raised by dropPendingCacheWrites: a fetch that began before writes nothing.
    quint64 m_cacheGeneration = 0;
};
