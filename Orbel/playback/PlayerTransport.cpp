// Starting a list, the transport commands, the neighbours, and loading the
// current item on its engine with the handling of a failed load.

#include "playback/Player.h"

#include "core/Defaults.h"
#include "core/SettingValues.h"
#include "core/Translation.h"
#include "playback/PlayMemory.h"

#include <algorithm>
#include <cmath>

namespace {

const QString demoSource = QStringLiteral("demo");

// Engine calls started by a command run in a task of their own; the task
// holds the engine so it outlives a player that goes away meanwhile.
QCoro::Task<> pauseEngine(std::shared_ptr<PlaybackEngine> engine)
{
    co_await engine->pause();
}

QCoro::Task<> resumeEngine(std::shared_ptr<PlaybackEngine> engine)
{
    co_await engine->resume();
}

QCoro::Task<> seekEngine(std::shared_ptr<PlaybackEngine> engine, double seconds)
{
    co_await engine->seek(seconds);
}

} // namespace

QCoro::Task<> Player::play(QString source, std::optional<QList<Track>> tracks, int index, bool shuffle)
{
    QPointer<Player> self(this);
    // Asking again for the list that plays pauses or resumes it.
    if (m_source == source && !shuffle && (!tracks || index == queueIndexAtCursor())) {
        toggle();
        co_return;
    }

    const quint64 request = ++m_playRequests;
    QList<Track> list;
    if (tracks) {
        list = std::move(*tracks);
    } else {
        setLoadingSource(source);
        bool failed = false;
        try {
            list = co_await m_fetchTracks(source);
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return;
        if (m_loadingSource == source)
            setLoadingSource(std::nullopt);
        if (request != m_playRequests)
            co_return; // the user started something else meanwhile: this list is not wanted
        if (failed) {
            setError(translate(QStringLiteral("Les titres n'ont pas pu être chargés.")));
            co_return;
        }
    }
    if (list.isEmpty()) {
        setError(translate(QStringLiteral("Cette liste est vide.")));
        co_return;
    }

    setQueue(std::move(list));
    setQueuedCurrent(std::nullopt);
    setSource(source);

    const int count = int(m_queue.size());
    if (shuffle) {
        setShuffle(true);
        setOrder(weightedShuffle(allIndices()));
        setCursor(0);
    } else {
        setShuffle(m_shuffle); // stores the setting and publishes, as every set does
        const int chosen = std::clamp(index, 0, count - 1);
        if (m_shuffle) {
            QList<int> others;
            others.reserve(count - 1);
            for (int i = 0; i < count; ++i) {
                if (i != chosen)
                    others.append(i);
            }
            QList<int> order { chosen };
            order.append(weightedShuffle(others));
            setOrder(std::move(order));
            setCursor(0);
        } else {
            setOrder(allIndices());
            setCursor(chosen);
        }
    }
    co_await loadCurrent(0);
}

void Player::toggle()
{
    const auto track = current();
    if (!track)
        return;
    const auto engine = engineFor(*track);
    if (!engine)
        return;
    if (m_needsLoad) {
        loadCurrent(m_restoredPosition);
        return;
    }
    m_commandAt = now();
    m_startingUntil.reset();
    if (m_isPlaying) {
        setIsPlaying(false);
        setAudible(false);
        pauseEngine(engine);
        schedulePersist();
    } else {
        setIsPlaying(true);
        m_lastTick = now();
        resumeEngine(engine);
    }
    updateNowPlaying();
}

void Player::seek(double seconds)
{
    const auto track = current();
    if (!track || std::isnan(seconds))
        return;
    const auto engine = engineFor(*track);
    if (!engine)
        return;
    const double target = std::max(std::min(seconds, track->duration), 0.0);
    if (m_needsLoad) {
        // Not loaded yet: only the place the first load starts from moves.
        m_restoredPosition = target;
        setPosition(target);
        schedulePersist();
        return;
    }
    m_commandAt = now();
    setPosition(target);
    m_lastReported.reset();
    m_lastAdvance = now();
    schedulePersist();
    seekEngine(engine, m_position);
    updateNowPlaying();
}

QCoro::Task<> Player::previous()
{
    if (m_order.isEmpty())
        co_return;
    if (m_position > 3.0) {
        seek(0);
        co_return;
    }
    stepBack();
    co_await loadCurrent(0);
}

void Player::stepBack()
{
    if (m_queuedCurrent) {
        // Back to the play-order item the queued track interrupted.
        setQueuedCurrent(std::nullopt);
        return;
    }
    // Going back from the first item wraps to the last, whatever "endOfList" says.
    setCursor(m_cursor > 0 ? m_cursor - 1 : int(m_order.size()) - 1);
}

QCoro::Task<bool> Player::next()
{
    QPointer<Player> self(this);
    if (!m_userQueue.isEmpty()) {
        QList<Track> rest = m_userQueue;
        Track first = rest.takeFirst();
        setUserQueue(std::move(rest));
        setQueuedCurrent(std::move(first));
        co_return true;
    }
    if (m_order.isEmpty()) {
        co_await stop();
        if (self)
            setQueuedCurrent(std::nullopt);
        co_return false;
    }
    setQueuedCurrent(std::nullopt);
    if (m_cursor + 1 >= 0 && m_cursor + 1 < m_order.size()) {
        setCursor(m_cursor + 1);
        co_return true;
    }
    if (stopsAtEndOfList()) {
        co_await stop();
        co_return false;
    }
    if (m_shuffle && m_order.size() > 2)
        setOrder(weightedShuffle(allIndices()));
    setCursor(0);
    co_return true;
}

QCoro::Task<> Player::stop()
{
    QPointer<Player> self(this);
    if (const auto track = current()) {
        if (const auto engine = engineFor(*track)) {
            co_await engine->pause();
            if (!self)
                co_return;
        }
    }
    setCursor(0);
    setPosition(0);
    setIsPlaying(false);
    setAudible(false);
    updateNowPlaying();
}

Around Player::computeAround() const
{
    const auto track = current();
    if (!track)
        return {};
    const auto provider = providerOfTrackId(track->id);
    if (!provider)
        return {};

    std::optional<Track> nextTrack;
    if (!m_userQueue.isEmpty()) {
        nextTrack = m_userQueue.first();
    } else if (!m_order.isEmpty()) {
        if (m_cursor + 1 >= 0 && m_cursor + 1 < m_order.size())
            nextTrack = m_queue.value(m_order.at(m_cursor + 1));
        else if (!stopsAtEndOfList() && !m_shuffle)
            nextTrack = m_queue.value(m_order.first());
        // With shuffle on the order is drawn anew when it wraps: no next yet.
    }

    std::optional<Track> previousTrack;
    if (!m_order.isEmpty()) {
        int position = m_queuedCurrent ? m_cursor : m_cursor - 1;
        if (!m_queuedCurrent && m_cursor <= 0)
            position = int(m_order.size()) - 1;
        if (position >= 0 && position < m_order.size())
            previousTrack = m_queue.value(m_order.at(position));
    }

    const QString ownId = serviceIdOfTrackId(track->id);
    auto neighbourId = [&](const std::optional<Track> &neighbour) -> std::optional<QString> {
        if (!neighbour || neighbour->id.isEmpty() || providerOfTrackId(neighbour->id) != provider)
            return std::nullopt;
        const QString id = serviceIdOfTrackId(neighbour->id);
        if (id == ownId)
            return std::nullopt;
        return id;
    };
    return Around { neighbourId(previousTrack), neighbourId(nextTrack) };
}

QCoro::Task<> Player::loadCurrent(double start)
{
    QPointer<Player> self(this);
    const auto track = current();
    if (!track)
        co_return;
    const auto provider = providerOfTrackId(track->id);
    if (!provider)
        co_return;
    const auto engine = this->engine(*provider);
    if (!engine)
        co_return;
    const QString serviceId = serviceIdOfTrackId(track->id);

    m_needsLoad = false;
    m_playable.reset();
    // The play counts when it is asked for, before the engine answers.
    if (!isDemoSource())
        memory().record(track->id);
    schedulePersist();
    const quint64 generation = ++m_generation;

    // Only this track's service goes on playing.
    const EngineTable engines = m_engines;
    for (const auto &entry : engines) {
        if (entry.first == *provider)
            continue;
        co_await entry.second->pause();
        if (!self)
            co_return;
        if (generation != m_generation)
            co_return; // a newer load took over while we waited
    }

    setError(std::nullopt);
    setPosition(start);
    m_startingUntil = now() + startWindow;
    setIsPlaying(true);
    setAudible(false);
    m_lastReported.reset();
    m_commandAt = now();
    updateNowPlaying();
    startClock();

    if (*provider == MusicProvider::appleMusic) {
        // Apple Music plays at the machine's output volume: adopt it.
        followSystemVolume();
    } else {
        co_await engine->setVolume(m_volume);
        if (!self)
            co_return;
        if (generation != m_generation)
            co_return;
    }

    const Around around = computeAround();
    m_around = around;

    bool failed = false;
    std::optional<PlaybackError> playbackError;
    try {
        co_await engine->play(serviceId, around, start);
    } catch (const PlaybackError &error) {
        failed = true;
        playbackError = error;
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;

    if (!failed) {
        // Any successful start ends a run of skips.
        if (m_skipped != 0)
            setSkipped(0);
    } else {
        const bool goOn = co_await handleLoadFailure(generation, std::move(playbackError));
        if (!self || !goOn)
            co_return;
    }
    // The clock counts from when the engine started, not from when it was asked.
    if (generation == m_generation)
        m_lastTick = now();
}

QCoro::Task<bool> Player::handleLoadFailure(quint64 generation, std::optional<PlaybackError> error)
{
    QPointer<Player> self(this);
    if (generation != m_generation)
        co_return false; // overtaken by a newer load: drop the error
    m_startingUntil.reset();

    const bool autoSkip = SettingValues(*m_defaults).autoSkip();
    if (error && error->trackItself() && autoSkip && m_skipped < m_queue.size() - 1) {
        setSkipped(m_skipped + 1);
        if (co_await next()) {
            if (!self)
                co_return false;
            co_await loadCurrent(0);
        }
        co_return false;
    }

    setSkipped(0);
    setIsPlaying(false);
    setError(error ? error->message() : translate(QStringLiteral("Ce titre n'a pas pu être lu.")));
    co_return true;
}
