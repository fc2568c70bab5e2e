/*
 * Plays a Spotify id by finding its Apple Music id and passing the transport calls to the Apple
 * Music engine. Starting a track resolves its own id first, then takes whichever neighbours the
 * cache already holds while the others are looked up for later. The same cache is read backwards
 * to tell which Spotify id is playing. Coroutines that use members after a suspension keep a weak
 * reference to m_alive, whose expiry tells them the engine is gone.
 */
#include "playback/SpotifyViaAppleEngine.h"

#include "audio/SystemVolume.h"
#include "core/API.h"
#include "core/Translation.h"

#include <QJsonDocument>
#include <QJsonObject>

SpotifyViaAppleEngine::Matcher SpotifyViaAppleEngine::backendMatcher()
{
    return [](QString spotifyId) -> QCoro::Task<QString> {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("spotifyId"), spotifyId}})
                                    .toJson(QJsonDocument::Compact);
        const QByteArray answer = co_await API::request(QStringLiteral("/api/playback/resolve-apple"), "POST", body);
        const QJsonValue id = QJsonDocument::fromJson(answer).object().value(QStringLiteral("id"));
        // A body that is not a JSON object ends up here too, since the lookup then yields an
        // undefined value. Status 0 makes appleID report a passing failure, not a missing match.
        if (!id.isString() || id.toString().isEmpty())
            throw ApiFailure(0, QStringLiteral("resolve-apple"));
        co_return id.toString();
    };
}

SpotifyViaAppleEngine::SpotifyViaAppleEngine(std::shared_ptr<AppleMusicEngine> apple, Matcher matcher)
    : m_apple(std::move(apple)), m_matcher(std::move(matcher))
{
}

std::optional<QString> SpotifyViaAppleEngine::cachedAppleID(const QString &spotifyId) const
{
    for (const auto &[spotify, apple] : m_cache) {
        if (spotify == spotifyId)
            return apple;
    }
    return std::nullopt;
}

QCoro::Task<QString> SpotifyViaAppleEngine::appleID(QString spotifyId)
{
    if (const auto cached = cachedAppleID(spotifyId))
        co_return *cached;
    // Taken before the await: the engine may be destroyed while the matcher runs, and m_cache with
    // it.
    std::weak_ptr<bool> alive = m_alive;
    bool noMatch = false;
    bool failed = false;
    QString appleId;
    try {
        appleId = co_await m_matcher(spotifyId);
    } catch (const ApiFailure &failure) {
        // Only a 404 means that the track has no match; any other exception gives the "for the
        // moment" message.
        noMatch = failure.status == 404;
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (noMatch)
        throw PlaybackError(translate(QStringLiteral("Ce titre n'est pas sur Apple Music, impossible de le lire.")), true);
    if (failed)
        throw PlaybackError(translate(QStringLiteral("Impossible de retrouver ce titre sur Apple Music pour le moment.")));
    // The caller still gets the id, but the cache no longer exists to store it.
    if (alive.expired())
        co_return appleId;
    // A background lookup may have stored the same pair meanwhile.
    bool stored = false;
    for (auto &entry : m_cache) {
        if (entry.first == spotifyId) {
            // Overwriting keeps one pair per Spotify id.
            entry.second = appleId;
            stored = true;
        }
    }
    if (!stored)
        m_cache.append({spotifyId, appleId});
    co_return appleId;
}

Around SpotifyViaAppleEngine::prefetchNeighbours(const std::optional<QString> &previous,
                                                 const std::optional<QString> &next)
{
    // What the cache knows now; a lookup that completes meanwhile serves the
    // next play or prepare.
    Around around;
    if (previous)
        around.previous = cachedAppleID(*previous);
    if (next)
        around.next = cachedAppleID(*next);
    // Started, not awaited.
    lookUpInBackground(previous, next);
    return around;
}

// The ids are taken by value because this coroutine can outlive the references its caller was
// given.
QCoro::Task<> SpotifyViaAppleEngine::lookUpInBackground(std::optional<QString> previous,
                                                        std::optional<QString> next)
{
    std::weak_ptr<bool> alive = m_alive;
    for (const auto &id : {previous, next}) {
        if (alive.expired())
            co_return;
        // Checked again for each id: if both neighbours are the same track, a match found for the
        // first spares the second request.
        if (!id || cachedAppleID(*id))
            continue;
        // Without the catch, a failure on the previous track would end the coroutine before the
        // next one is looked up.
        try {
            co_await appleID(*id);
        } catch (...) {
            // A neighbour without a match is simply not queued.
        }
    }
}

std::optional<QString> SpotifyViaAppleEngine::currentSpotifyID() const
{
    const auto songID = m_apple->currentID();
    if (!songID)
        return std::nullopt;
    // Several Spotify ids can share one Apple Music id; the pair stored first is the one returned.
    for (const auto &[spotify, apple] : m_cache) {
        if (apple == *songID)
            return spotify;
    }
    return std::nullopt;
}

QCoro::Task<> SpotifyViaAppleEngine::play(QString id, Around around, double start)
{
    std::weak_ptr<bool> alive = m_alive;
    // A failed lookup throws here, before the Apple Music engine has been asked to change
    // anything.
    const QString appleId = co_await appleID(id);
    if (alive.expired())
        co_return;
    const Around appleAround = prefetchNeighbours(around.previous, around.next);
    co_await m_apple->play(appleId, appleAround, start);
}

QCoro::Task<> SpotifyViaAppleEngine::prepare(Around around)
{
    // Does not wait for missing neighbours: they are absent from this call and can be queued by a
    // later one.
    co_await m_apple->prepare(prefetchNeighbours(around.previous, around.next));
}

std::optional<QString> SpotifyViaAppleEngine::currentID() const
{
    return currentSpotifyID();
}

QCoro::Task<> SpotifyViaAppleEngine::resume()
{
    co_await m_apple->resume();
}

QCoro::Task<> SpotifyViaAppleEngine::pause()
{
    co_await m_apple->pause();
}

QCoro::Task<> SpotifyViaAppleEngine::seek(double seconds)
{
    co_await m_apple->seek(seconds);
}

QCoro::Task<> SpotifyViaAppleEngine::setVolume(double volume)
{
    // Volume bypasses m_apple and goes to the system output.
    setSystemOutputVolume(volume);
    co_return;
}

QCoro::Task<std::optional<double>> SpotifyViaAppleEngine::position()
{
    const std::optional<double> seconds = co_await m_apple->position();
    co_return seconds;
}

QCoro::Task<std::optional<bool>> SpotifyViaAppleEngine::isPlaying()
{
    co_return m_apple->playingState();
}

std::optional<double> SpotifyViaAppleEngine::playableLength() const
{
    return m_apple->playableLength();
}
