/*
 * Plays Apple Music catalogue songs through a MusicKit layer and turns its failures into messages
 * for the listener. The first functions build that layer and install it as the shared one on first
 * use. play() obtains authorization and then runs attempt(), which looks up the song and its
 * neighbours, fills the queue and starts playback; prepare() later replaces the entries around the
 * current song without interrupting it. The layer can disappear during a wait, which is why it is
 * checked again afterwards. The remaining methods pass simple commands and queries to the player.
 */
#include "playback/AppleMusicEngine.h"

#include "account/AppleMusicUserToken.h"
#include "account/MusicKitAccess.h"
#include "audio/SystemVolume.h"
#include "core/API.h"
#include "core/ApiEndpoints.h"
#include "core/Config.h"
#include "core/Network.h"
#include "core/TransportError.h"
#include "core/Translation.h"
#include "musickit/CatalogMusicKit.h"
#include "musickit/MusicKitJs.h"

#include <QCoreApplication>

#include <qcoro/qcorotimer.h>

#include <chrono>

EngineSleeper realSleeper()
{
    // The lambda captures nothing, so its coroutine doesn't depend on the function object staying
    // alive during the wait. Seconds become whole milliseconds: 0.25 gives 250.
    return [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
}

namespace {
// The backend hands out the developer token; no answer at all is a connection problem, anything
// else means this build cannot use the catalogue.
QCoro::Task<QString> backendDeveloperToken()
{
    try {
        // Awaited inside the try block so that a failure of the request is caught here; handing
        // back the task itself would let it escape untranslated.
        co_return co_await API::appleMusicDeveloperToken();
    } catch (const TransportError &error) {
        throw MusicKitError(MusicKitError::network, error.what());
    } catch (const ApiFailure &failure) {
        // Status 0 stands for no answer and counts as a network failure, which play() tries once
        // more. Any other status, such as 401, becomes a developerToken failure, which play()
        // reports without a retry.
        throw MusicKitError(failure.status == 0 ? MusicKitError::network : MusicKitError::developerToken,
                            failure.what());
    } catch (const std::exception &error) {
        throw MusicKitError(MusicKitError::developerToken, error.what());
    }
}
} // namespace

CatalogMusicKit::Setup appleMusicSetup()
{
    CatalogMusicKit::Setup setup;
    setup.baseURL = Config::serviceURL(QStringLiteral("OrbelAppleMusicURL"));
    setup.storefront = Config::infoOr(QStringLiteral("OrbelAppleMusicStorefront"), QStringLiteral("us"));
    // Adapts the app's own network layer to the reply type MusicKit expects. As above, nothing is
    // captured, and the request is owned by the coroutine.
    setup.sender = [](QNetworkRequest request) -> QCoro::Task<MusicKitReply> {
        const Network::Reply reply = co_await Network::send(std::move(request));
        co_return MusicKitReply{reply.isHttp, reply.status, reply.body};
    };
    setup.developerToken = &backendDeveloperToken;
    setup.authorizeUser = musicKitJsAuthorizer(
        QUrl(Config::infoOr(QStringLiteral("OrbelMusicKitScriptURL"),
                            QStringLiteral("https://js-cdn.music.apple.com/musickit/v3/musickit.js"))),
        Config::website(), Config::version());
    setup.userTokens = appleMusicUserTokenStore();
    return setup;
}

MusicKit &sharedMusicKit()
{
    // A layer that is already installed wins, so calling this repeatedly never builds a second one
    // over it.
    if (MusicKit *installed = MusicKit::shared())
        return *installed;
    // The application object owns the layer, which therefore lives until the application is
    // destroyed.
    auto *kit = new CatalogMusicKit(appleMusicSetup(), QCoreApplication::instance());
    MusicKit::setShared(kit);
    return *kit;
}

std::shared_ptr<AppleMusicAccess> musicKitAccess()
{
    // Installs the layer on first use, so linking works before any engine has been made.
    return std::make_shared<MusicKitAccess>([] { return &sharedMusicKit(); });
}

AppleMusicEngine::AppleMusicEngine(MusicKit &musicKit, EngineSleeper sleeper)
    : m_musicKit(&musicKit), m_sleep(std::move(sleeper))
{
}

// Makes at most two attempts with a pause between them, and only after the second failure looks
// for the reason to report. Every failure it handles leaves as a PlaybackError with a text for the
// listener.
QCoro::Task<> AppleMusicEngine::play(QString id, Around around, double start)
{
    if (!m_musicKit)
        throw PlaybackError(translate(QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.")));
    const MusicAuthorizationStatus status = co_await m_musicKit->requestAuthorization();
    switch (status) {
    // A refusal has to be undone in the system settings, so the message points there. The statuses
    // under default are neither a grant nor a refusal and simply ask for permission.
    case MusicAuthorizationStatus::denied:
    case MusicAuthorizationStatus::restricted:
        throw PlaybackError(translate(QStringLiteral(
            "Orbel n'a pas accès à Apple Music : autorise-le dans Réglages système › Confidentialité › Médias et Apple Music.")));
    case MusicAuthorizationStatus::authorized:
        break;
    default:
        throw PlaybackError(translate(QStringLiteral("Autorise Orbel à utiliser Apple Music pour écouter ce titre.")));
    }

    // Listed in playing order, since attempt() builds the queue in this order: previous,
    // requested, next. A missing neighbour is skipped, so the first song of a list gives two ids.
    QStringList wanted;
    if (around.previous)
        wanted.append(*around.previous);
    wanted.append(id);
    if (around.next)
        wanted.append(*around.next);

    bool retried = false;
    for (;;) {
        // The handlers only record the failure, because C++ doesn't allow co_await inside a catch
        // block; the pause and the subscription query come after it. Being declared inside the
        // loop, it describes the latest attempt only.
        std::optional<MusicKitError::Kind> failure;
        try {
            co_await attempt(id, wanted, start);
            // Already worded for the listener, for instance when the song isn't in the catalogue,
            // so it goes out unchanged and without a retry. This handler has to stay ahead of the
            // general one, which would turn it into a retry.
            co_return;
        } catch (const PlaybackError &) {
            throw;
        } catch (const MusicKitError &error) {
            if (error.kind() == MusicKitError::developerToken)
                throw PlaybackError(translate(QStringLiteral(
                    "Apple Music n'est pas encore activé pour cette version de Orbel : l'app doit être signée avec ton équipe Apple Developer, service MusicKit compris (voir apps/macos/README.md).")));
            failure = error.kind();
        } catch (const std::exception &) {
            failure = MusicKitError::other;
        }
        if (!retried) {
            retried = true;
            co_await m_sleep(retryDelay);
            // The layer may have gone during the pause, and attempt() uses it without a check at
            // its start.
            if (!m_musicKit)
                throw PlaybackError(translate(QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.")));
            continue;
        }
        // The query only helps to choose the message. If it fails, the value stays empty and the
        // recorded failure decides.
        std::optional<MusicSubscription> subscription;
        try {
            subscription = co_await m_musicKit->currentSubscription();
        } catch (...) {
        }
        // Tested before the network case: a known lack of subscription is reported even if the
        // last attempt failed on the connection.
        if (subscription && !subscription->canPlayCatalogContent)
            throw PlaybackError(translate(QStringLiteral("Apple Music n'a pas pu lire ce titre. Un abonnement Apple Music est nécessaire.")));
        if (failure == MusicKitError::network)
            throw PlaybackError(translate(QStringLiteral("Connexion impossible. Vérifie ta connexion et réessaie.")));
        throw PlaybackError(translate(QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.")));
    }
}

// One try at starting the song. It throws MusicKitError or whatever the layer throws for failures
// that play() may retry, and PlaybackError for a song that isn't in the catalogue.
QCoro::Task<> AppleMusicEngine::attempt(QString id, QStringList wanted, double start)
{
    QPointer<MusicKit> kit = m_musicKit;
    const QList<MusicKitSong> songs = co_await kit->catalogSongs(wanted);
    if (!kit)
        throw MusicKitError(MusicKitError::other, "music layer gone");
    // Songs are found by id, so neither the order of the answer nor a missing song matters. The
    // pointer refers into the local list and is valid only while that list is unchanged.
    auto songWithID = [&songs](const QString &wantedID) -> const MusicKitSong * {
        for (const auto &song : songs) {
            if (song.id == wantedID)
                return &song;
        }
        return nullptr;
    };
    if (!songWithID(id))
        throw PlaybackError(translate(QStringLiteral("Ce titre n'est pas dans le catalogue Apple Music.")), true);
    QList<MusicKitSong> queue;
    // Restores the wanted order. A neighbour that the catalogue doesn't have is left out, and the
    // requested song still plays.
    for (const auto &wantedID : wanted) {
        if (const MusicKitSong *song = songWithID(wantedID))
            queue.append(*song);
    }
    MusicKitPlayer &player = kit->player();
    player.setQueue(queue, id);
    co_await player.prepareToPlay();
    // Checked again after the wait; the player is then fetched anew from the layer instead of
    // using the earlier reference.
    if (!kit)
        throw MusicKitError(MusicKitError::other, "music layer gone");
    // A start within the first second plays from the beginning.
    if (start > 1.0)
        kit->player().setPlaybackTime(start);
    co_await kit->player().play();
}

// Refreshes the neighbours of the playing song. It looks up the new ones first and reads the queue
// only afterwards, because the player may have moved on to another entry during the request.
QCoro::Task<> AppleMusicEngine::prepare(Around around)
{
    QPointer<MusicKit> kit = m_musicKit;
    if (!kit)
        co_return;
    QStringList neighbours;
    if (around.previous)
        neighbours.append(*around.previous);
    if (around.next)
        neighbours.append(*around.next);
    QList<MusicKitSong> songs;
    if (!neighbours.isEmpty()) {
        try {
            songs = co_await kit->catalogSongs(neighbours);
        } catch (...) {
            // A failed request leaves the queue trimmed rather than stale.
            songs.clear();
        }
        if (!kit)
            co_return;
    }
    MusicKitPlayer &player = kit->player();
    // Without a current entry in the queue there is no position to arrange neighbours around, so
    // the queue is left alone.
    const auto current = player.currentEntry();
    if (!current)
        co_return;
    const qsizetype index = player.entries().indexOf(*current);
    if (index < 0)
        co_return;
    // Gives a list of one entry, or an empty one when there is no neighbour or it wasn't found;
    // the empty list then removes the old entries on that side.
    auto entryFor = [&songs](const std::optional<QString> &wantedID) {
        QList<MusicKitQueueEntry> entries;
        if (!wantedID)
            return entries;
        for (const auto &song : songs) {
            if (song.id == *wantedID) {
                entries.append(MusicKitQueueEntry::of(song));
                break;
            }
        }
        return entries;
    };
    // The part after the current entry goes first, because changing the front can shift the index.
    // With A, B, C and B playing, index is 1 and the calls cover 2 to 3, then 0 to 1. If the front
    // were emptied first, B would move to 0 and index + 1 would skip the entry right after it.
    player.replaceEntries(int(index) + 1, int(player.entries().size()), entryFor(around.next));
    player.replaceEntries(0, int(index), entryFor(around.previous));
}

std::optional<QString> AppleMusicEngine::currentID() const
{
    if (!m_musicKit)
        return std::nullopt;
    return m_musicKit->player().currentSongID();
}

QCoro::Task<> AppleMusicEngine::resume()
{
    if (!m_musicKit)
        co_return;
    // Unlike play(), a failure to resume is swallowed: the caller gets no error and has to look at
    // isPlaying() to learn the outcome.
    try {
        co_await m_musicKit->player().play();
    } catch (...) {
    }
}

QCoro::Task<> AppleMusicEngine::pause()
{
    // The player is told directly, with nothing to wait for; the method is a coroutine only in
    // form. Without a layer it does nothing.
    if (m_musicKit)
        m_musicKit->player().pause();
    co_return;
}

QCoro::Task<> AppleMusicEngine::seek(double seconds)
{
    if (m_musicKit)
        m_musicKit->player().setPlaybackTime(seconds);
    co_return;
}

QCoro::Task<> AppleMusicEngine::setVolume(double volume)
{
    // The application's volume control moves the desktop's output volume
    // while Apple Music plays.
    setSystemOutputVolume(volume);
    co_return;
}

QCoro::Task<std::optional<double>> AppleMusicEngine::position()
{
    // No value means that there is no layer to ask, which differs from a position of 0.
    if (!m_musicKit)
        co_return std::nullopt;
    co_return m_musicKit->player().playbackTime();
}

QCoro::Task<std::optional<bool>> AppleMusicEngine::isPlaying()
{
    co_return playingState();
}

std::optional<double> AppleMusicEngine::playableLength() const
{
    if (!m_musicKit)
        return std::nullopt;
    return m_musicKit->player().playableDuration();
}

// Has three outcomes: playing, not playing, and no value when the layer is gone or the status is
// none of those listed. Callers must not read the missing value as a pause.
std::optional<bool> AppleMusicEngine::playingState() const
{
    if (!m_musicKit)
        return std::nullopt;
    switch (m_musicKit->player().playbackStatus()) {
    case MusicPlaybackStatus::playing:
        return true;
    case MusicPlaybackStatus::stopped:
    case MusicPlaybackStatus::paused:
    case MusicPlaybackStatus::interrupted:
        return false;
    default:
        return std::nullopt;
    }
}
