/*
 * Holds the editable playlists of each provider and the track lists of each source key in memory,
 * and sends playlist edits to the server. An edit may append its track locally first; a failure
 * rolls that back, and a success refreshes what the edit made stale. A track list is filled from
 * its cache file, then replaced by the server's answer, which is written back to the file. Two
 * counters protect against late answers: a stamp tells one stored list from its successor, and the
 * cache generation tells whether cached data was dropped during a wait.
 */
#include "playlists/PlaylistStore.h"

#include "core/Translation.h"
#include "core/Variants.h"
#include "playlists/TrackCache.h"

#include <qcoro/qcorofuture.h>

#include <QFile>
#include <QJsonDocument>
#include <QPointer>

namespace {

const QString actionKey = QStringLiteral("action");

// A missing action, or one that is not a string, matches nothing.
bool isAction(const QJsonObject &body, const char *action)
{
    const QJsonValue value = body.value(actionKey);
    return value.isString() && value.toString() == QLatin1String(action);
}

} // namespace

PlaylistStore::PlaylistStore(QObject *parent, QString cacheFolder)
    : QObject(parent), m_cacheFolder(cacheFolder.isEmpty() ? TrackCache::defaultFolder() : std::move(cacheFolder))
{
}

// ---- editable lists --------------------------------------------------------------------------

QCoro::Task<> PlaylistStore::load(MusicProvider provider)
{
    // A list already held or on its way is not asked for again. A failed provider is in neither
    // set, so calling this again is the retry.
    if (m_lists.contains(provider) || m_loading.contains(provider))
        co_return;
    m_loading.insert(provider);
    QPointer<PlaylistStore> self(this);
    std::optional<QList<API::EditablePlaylist>> answer;
    try {
        answer = co_await API::playlists(provider);
    } catch (...) {
        // Not kept: the views show their own text and offer a retry.
    }
    if (!self)
        co_return;
    if (answer) {
        m_lists.insert(provider, *answer);
        emit listsChanged();
        // `remove` tells whether the provider was marked as failed, so the signal goes out only
        // when that set changes.
        if (m_loadFailed.remove(provider))
            emit loadFailedChanged();
    } else if (!m_loadFailed.contains(provider)) {
        m_loadFailed.insert(provider);
        emit loadFailedChanged();
    }
    // Cleared after the signals, so a view that calls `load` straight from a handler does not
    // start a second request.
    m_loading.remove(provider);
}

bool PlaylistStore::isEditable(MusicProvider provider, const QString &playlistId) const
{
    const auto it = m_lists.constFind(provider);
    if (it == m_lists.constEnd())
        return false;
    return std::any_of(it->cbegin(), it->cend(), [&](const API::EditablePlaylist &p) { return p.id == playlistId; });
}

// Means that neither a list nor a failure is known, so it is also true before the first load.
// During a retry it stays false, because the failure mark is lifted only by a success.
bool PlaylistStore::isLoading(MusicProvider provider) const
{
    return !m_lists.contains(provider) && !m_loadFailed.contains(provider);
}

// ---- edits -----------------------------------------------------------------------------------

QString PlaylistStore::failureText(MusicProvider provider, const std::exception_ptr &error)
{
    // Rethrowing is how the stored exception's type and status are read. Other statuses, other
    // exception types and a null error all end at the general text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.status == 400)
            return translate(QStringLiteral("%@ ne permet pas cette action."), {providerName(provider)});
        if (failure.status == 409)
            return translate(QStringLiteral("Relie à nouveau %@ depuis ton profil pour modifier tes playlists."),
                             {providerName(provider)});
    } catch (...) {
    }
    return translate(QStringLiteral("Ça n'a pas marché, réessaie."));
}

QCoro::Task<std::optional<QString>> PlaylistStore::edit(MusicProvider provider, QJsonObject body,
                                                        std::optional<Track> track)
{
    // Set here from the argument, replacing any provider the caller left in the body.
    body.insert(QStringLiteral("provider"), providerId(provider));
    const bool adding = isAction(body, "add");
    const QJsonValue playlistId = body.value(QStringLiteral("playlistId"));
    // Empty for edits that name no playlist, such as a like or a creation; the rollback and the
    // cache steps are then skipped.
    const std::optional<QString> key = playlistId.isString()
        ? std::optional<QString>(LibraryCard::makeSource(provider, QStringLiteral("playlist"), playlistId.toString()))
        : std::nullopt;

    // The appended entry is remembered with the list it went into, so that a failure removes
    // that entry and never touches a list that replaced it meanwhile.
    std::optional<quint64> appendedTo;
    // `append` comes last because it changes the list. It answers false when the list is not in
    // memory or already holds the track, and then there is nothing to roll back.
    if (adding && track && key && append(*key, *track))
        appendedTo = m_stamps.value(*key);

    QPointer<PlaylistStore> self(this);
    std::exception_ptr error;
    try {
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        co_await API::request(QStringLiteral("/api/playlists"), "POST", json);
    } catch (...) {
        error = std::current_exception();
    }

    if (error) {
        const QString text = failureText(provider, error);
        // Only the rollback needs the store; the failure text is answered even when the store is
        // gone.
        if (self && appendedTo)
            rollBackAppend(*key, *appendedTo, *track);
        co_return text;
    }
    if (!self)
        co_return std::nullopt;

    if (isAction(body, "create") || isAction(body, "delete")) {
        // The old list has to go first, since `load` returns at once while one is held.
        if (m_lists.remove(provider))
            emit listsChanged();
        co_await load(provider);
        if (!self)
            co_return std::nullopt;
    }
    if (key) {
        const std::optional<QString> file = cacheFileURL(*key);
        // A playlist with neither a list in memory nor a file has no local copy to bring up to
        // date, so nothing is fetched for it.
        const bool known = m_tracks.contains(*key) || (file && QFile::exists(*file));
        if (known && isAction(body, "delete")) {
            // The stamp goes with its list, and the change is signalled only if there was a list
            // in memory. The file is removed either way, or a later load would show the deleted
            // playlist's tracks.
            if (m_tracks.remove(*key) > 0) {
                m_stamps.remove(*key);
                tracksEdited();
            }
            if (file)
                TrackCache::remove(*file);
        } else if (known && (adding || isAction(body, "remove"))) {
            refreshLater(*key);
        }
    }
    co_return std::nullopt;
}

// ---- local list operations -------------------------------------------------------------------

bool PlaylistStore::append(const QString &key, const Track &track)
{
    const auto it = m_tracks.find(key);
    // Unlike `insertLocal`, this does not start a list for an absent key.
    if (it == m_tracks.end() || it->contains(track))
        return false;
    it->append(track);
    tracksEdited();
    return true;
}

void PlaylistStore::addLocal(const QString &key, const Track &track)
{
    append(key, track);
}

void PlaylistStore::rollBackAppend(const QString &key, quint64 stamp, const Track &track)
{
    const auto it = m_tracks.find(key);
    // If the track went into the list stamped 4 and a refresh has since stored one stamped 5, the
    // new list is left alone: what it holds came from elsewhere, not from this append.
    if (it == m_tracks.end() || m_stamps.value(key) != stamp)
        return;
    // Within one list the append admitted no second equal entry, and neither do the other local
    // operations: the entry equal to the track is the appended one.
    const qsizetype index = it->lastIndexOf(track);
    if (index < 0)
        return;
    it->removeAt(index);
    tracksEdited();
}

// Takes out the first entry with this id and answers it with its index, in the form `insertLocal`
// needs to put it back.
std::optional<std::pair<Track, int>> PlaylistStore::removeLocal(const QString &key, const QString &trackId)
{
    const auto it = m_tracks.find(key);
    if (it == m_tracks.end())
        return std::nullopt;
    for (qsizetype i = 0; i < it->size(); ++i) {
        if (it->at(i).id == trackId) {
            Track removed = it->takeAt(i);
            tracksEdited();
            return std::make_pair(std::move(removed), int(i));
        }
    }
    return std::nullopt;
}

void PlaylistStore::insertLocal(const QString &key, const Track &track, int index)
{
    auto it = m_tracks.find(key);
    if (it == m_tracks.end()) {
        // With no list in memory, the track starts a new one, which gets its own stamp.
        replaceTracks(key, {track});
        return;
    }
    // A refresh may have brought the track back already; a second equal entry would break the
    // uniqueness that `rollBackAppend` relies on.
    if (it->contains(track))
        return;
    // The list may have shrunk since the index was taken: index 7 in a list of 5 becomes 5, the
    // end.
    it->insert(std::clamp<qsizetype>(index, 0, it->size()), track);
    tracksEdited();
}

void PlaylistStore::setTracks(const QString &key, QList<Track> tracks)
{
    replaceTracks(key, std::move(tracks));
}

void PlaylistStore::replaceTracks(const QString &key, QList<Track> tracks)
{
    m_tracks.insert(key, std::move(tracks));
    // The number grows with each stored list, so a stamp remembered across a wait cannot match a
    // later replacement.
    m_stamps.insert(key, ++m_nextStamp);
    tracksEdited();
}

void PlaylistStore::tracksEdited()
{
    // Raised before the signal, so handlers already read the new revision.
    ++m_tracksRevision;
    emit tracksChanged();
}

// ---- track lists and their cache -------------------------------------------------------------

std::optional<QString> PlaylistStore::cacheFileURL(const QString &key) const
{
    return TrackCache::filePath(m_cacheFolder, key);
}

QCoro::Task<bool> PlaylistStore::loadTracks(QString key)
{
    const std::optional<QString> file = cacheFileURL(key);
    QPointer<PlaylistStore> self(this);
    // Folder and generation are copied before the first wait: the file can then be written even if
    // the store is gone, and a drop of the cache in between can be noticed.
    const QString folder = m_cacheFolder;
    const quint64 generation = m_cacheGeneration;
    if (!m_tracks.contains(key) && file) {
        QFuture<std::optional<QList<Track>>> reading = TrackCache::readLater(*file);
        std::optional<QList<Track>> cached = co_await reading;
        if (!self)
            co_return false;
        // Another load may have brought the list meanwhile (the file is older than that), or the
        // data was erased meanwhile.
        if (cached && !m_tracks.contains(key) && generation == m_cacheGeneration)
            replaceTracks(key, std::move(*cached));
    }
    std::optional<QList<Track>> fetched;
    try {
        fetched = co_await API::tracks(key);
    } catch (...) {
    }
    // The answer reflects the server only. A failed fetch gives false even when the cached list
    // was shown, and that list stays in place.
    if (!fetched)
        co_return false;
    // Copied, not moved, because the same list is written to the file below.
    if (self)
        replaceTracks(key, *fetched);
    // A generation that moved means the cache was dropped during the fetch, and writing now would
    // bring the erased file back.
    if (file && (!self || generation == m_cacheGeneration))
        TrackCache::write(folder, *file, std::move(*fetched));
    co_return true;
}

void PlaylistStore::dropPendingCacheWrites()
{
    // The order matters: raising the generation first keeps loads still waiting from writing
    // afterwards, then the writes already handed over are waited for.
    ++m_cacheGeneration;
    TrackCache::waitForWrites();
}

void PlaylistStore::noteCards(const QList<LibraryCard> &cards)
{
    for (const LibraryCard &card : cards) {
        if (!card.trackCount)
            continue;
        const qint64 count = *card.trackCount;
        // Both values must be read before the new count is stored on top of them.
        const bool seenBefore = m_seenCounts.contains(card.source);
        const qint64 before = m_seenCounts.value(card.source);
        m_seenCounts.insert(card.source, count);
        if (seenBefore && before == count)
            continue;
        const auto it = m_tracks.constFind(card.source);
        if (it != m_tracks.constEnd()) {
            // A first count of 12 against 12 tracks in memory does nothing. A later 13 refreshes
            // even if a local append already made it 13, since the count alone does not say which
            // tracks are meant.
            if (seenBefore || it->size() != count)
                refreshLater(card.source);
        } else if (const std::optional<QString> file = cacheFileURL(card.source)) {
            // Runs on as its own task, because the file has to be read before its size can be
            // compared.
            compareWithFile(card.source, *file, count, seenBefore);
        }
    }
}

// A list known only from its file is refreshed when the count moved since it was last seen in
// this run, or, on its first sighting, when the file holds another number of tracks.
QCoro::Task<> PlaylistStore::compareWithFile(QString key, QString file, qint64 count, bool seenBefore)
{
    QPointer<PlaylistStore> self(this);
    QFuture<std::optional<QList<Track>>> reading = TrackCache::readLater(file);
    const std::optional<QList<Track>> known = co_await reading;
    // Gone, or the card was noted again meanwhile: that later note decides.
    if (!self || m_seenCounts.value(key, -1) != count || !known)
        co_return;
    // Reached only with a stored list in hand. On a first sighting, 12 tracks in the file against
    // a count of 12 need no refresh.
    if (seenBefore || known->size() != count)
        refreshLater(key);
}

void PlaylistStore::refreshLater(const QString &key)
{
    // Its own task: nobody waits for it and its outcome shows only in `tracks`.
    loadTracks(key);
}

// ---- QML -------------------------------------------------------------------------------------

QCoro::QmlTask PlaylistStore::load(const QString &id)
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    // An unknown id gives a finished task, so QML can still wait on it.
    if (!provider)
        return []() -> QCoro::Task<> { co_return; }();
    return load(*provider);
}

bool PlaylistStore::isEditable(const QString &id, const QString &playlistId) const
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    return provider && isEditable(*provider, playlistId);
}

bool PlaylistStore::isLoading(const QString &id) const
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    return provider && isLoading(*provider);
}

bool PlaylistStore::hasFailed(const QString &id) const
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    return provider && m_loadFailed.contains(*provider);
}

QVariantList PlaylistStore::editablePlaylists(const QString &id) const
{
    return listsMap().value(id).toList();
}

QCoro::QmlTask PlaylistStore::edit(const QString &id, const QVariantMap &body, const QVariant &track)
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    if (!provider) {
        return []() -> QCoro::Task<QString> { co_return translate(QStringLiteral("Ça n'a pas marché, réessaie.")); }();
    }
    // The lambda captures nothing and takes its values as parameters: the lambda object dies at
    // the end of this statement, while parameters live on in the coroutine's frame through the
    // wait. A variant that holds no track just means no local append.
    return [](QPointer<PlaylistStore> self, MusicProvider provider, QJsonObject body,
              std::optional<Track> track) -> QCoro::Task<QString> {
        if (!self)
            co_return translate(QStringLiteral("Ça n'a pas marché, réessaie."));
        const std::optional<QString> text = co_await self->edit(provider, std::move(body), std::move(track));
        co_return text.value_or(QString());
    }(this, *provider, QJsonObject::fromVariantMap(body), fromVariant<Track>(track));
}

QVariantList PlaylistStore::tracksFor(const QString &key) const
{
    // An absent list and an empty one look the same here: both give an empty list.
    return toVariantList(m_tracks.value(key));
}

QCoro::QmlTask PlaylistStore::loadTrackList(const QString &key)
{
    return loadTracks(key);
}

void PlaylistStore::noteCards(const QVariantList &cards)
{
    QList<LibraryCard> list;
    list.reserve(cards.size());
    for (const QVariant &card : cards) {
        // Entries that are not cards are skipped, and the rest are still noted.
        if (const std::optional<LibraryCard> value = fromVariant<LibraryCard>(card))
            list.append(*value);
    }
    noteCards(list);
}

// Rebuilds the lists as plain maps that QML can read, keyed by provider id. A provider whose list
// is not loaded has no entry.
QVariantMap PlaylistStore::listsMap() const
{
    QVariantMap map;
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
        QVariantList playlists;
        for (const API::EditablePlaylist &playlist : *it) {
            playlists.append(QVariantMap{{QStringLiteral("provider"), providerId(playlist.provider)},
                                         {QStringLiteral("id"), playlist.id},
                                         {QStringLiteral("title"), playlist.title}});
        }
        map.insert(providerId(it.key()), playlists);
    }
    return map;
}

QStringList PlaylistStore::loadFailedIds() const
{
    QStringList ids;
    // Walks the providers in their fixed order, so the answer does not depend on the order in
    // which they failed.
    for (MusicProvider provider : allProviders()) {
        if (m_loadFailed.contains(provider))
            ids.append(providerId(provider));
    }
    return ids;
}
