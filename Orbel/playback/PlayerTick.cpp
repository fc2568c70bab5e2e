// The position clock: four ticks a second advance the position locally, and
// between them the engine is asked, one question per tick, whether it plays,
// what it plays and where it is. Its answers are believed only under rules
// that absorb the services' delays.

#include "playback/Player.h"

#include "playback/PlayMemory.h"

#include <cmath>

namespace {

constexpr double statePollHoldOff = 1.5;
constexpr double positionPollHoldOff = 1.2;
constexpr double advanceThreshold = 0.05;
constexpr double silenceDelay = 1.2;
constexpr double endMarginClock = 0.3;
constexpr double endMarginStopped = 2.0;
constexpr double volumeHoldOff = 1.5;

} // namespace

void Player::startClock()
{
    m_clockTimer.reset();
    m_lastTick = now();
    QPointer<Player> self(this);
    m_clockTimer = m_clock->repeating(tickInterval, [self] {
        if (self)
            self->onClockFired();
    });
}

void Player::onClockFired()
{
    // Ticks never overlap: while one still waits for its engine, the next
    // firing is skipped, so one reconciliation cannot end a track twice.
    if (m_tickRunning)
        return;
    tick();
}

QCoro::Task<> Player::tick()
{
    QPointer<Player> self(this);
    const double now = this->now();
    const auto track = current();
    if (!track) {
        m_lastTick = now;
        co_return;
    }

    m_tickRunning = true;
    struct Running {
        QPointer<Player> player;
        ~Running()
        {
            if (player)
                player->m_tickRunning = false;
        }
    } running { self };

    const quint64 t = m_ticks;
    if (m_isPlaying && t % 8 == 0)
        save(false); // keeps the saved position about 2 s fresh

    const auto provider = providerOfTrackId(track->id);
    const auto engine = provider ? this->engine(*provider) : nullptr;

    if (provider == MusicProvider::appleMusic && t % 4 == 0 && m_volumeChangedAt < now - volumeHoldOff)
        followSystemVolume();

    if (t % 2 == 0 && m_commandAt < now - statePollHoldOff && engine) {
        const std::optional<bool> playing = co_await engine->isPlaying();
        if (!self)
            co_return;
        const bool ended = co_await reconcile(playing, *track, engine, now);
        if (!self || ended)
            co_return;
    }

    if (m_isPlaying) {
        if (m_audible)
            setPosition(m_position + (now - m_lastTick));
        ++m_ticks;
        if (m_commandAt <= now - positionPollHoldOff && m_ticks % 2 == 0 && engine) {
            const std::optional<double> reported = co_await engine->position();
            if (!self)
                co_return;
            applyAudibleRule(reported, now);
            notePlayableLength(*track, *engine);
        }
        const double end = endOf(*track);
        if (end > 0 && m_position >= end - endMarginClock) {
            co_await trackEnded();
            if (self)
                m_lastTick = now;
            co_return;
        }
    } else {
        ++m_ticks;
    }
    m_lastTick = now;
}

QCoro::Task<bool> Player::reconcile(std::optional<bool> engineSays, Track track,
                                    std::shared_ptr<PlaybackEngine> engine, double now)
{
    QPointer<Player> self(this);
    if (!engineSays)
        co_return false; // no news
    if (*engineSays)
        m_startingUntil.reset();

    // A skip made in the service's own player shows as a neighbour playing.
    if (const auto playingId = engine->currentID()) {
        const bool ownKnown = providerOfTrackId(track.id).has_value();
        const bool isOwn = ownKnown && *playingId == serviceIdOfTrackId(track.id);
        if (!isOwn && (m_around.next == *playingId || m_around.previous == *playingId)) {
            co_await followExternalSkip(*playingId);
            if (self)
                m_lastTick = now;
            co_return true;
        }
    }

    // Right after a load a service may still say it does not play.
    const bool heldBack = !*engineSays && m_startingUntil && *m_startingUntil > now;
    if (*engineSays != m_isPlaying && !heldBack) {
        if (!*engineSays)
            notePlayableLength(track, *engine);
        const double end = endOf(track);
        if (!*engineSays && end > 0 && m_position >= end - endMarginStopped) {
            co_await trackEnded();
            if (self)
                m_lastTick = now;
            co_return true;
        }
        setIsPlaying(*engineSays);
        if (!*engineSays)
            setAudible(false);
        updateNowPlaying();
    }
    co_return false;
}

double Player::endOf(const Track &track) const
{
    // Having played all it can of a track (the end of a preview) is the end of the track.
    if (m_playable && m_playable->first == track.id) {
        const double playable = m_playable->second;
        if (track.duration <= 0 || playable < track.duration)
            return playable;
    }
    return track.duration;
}

void Player::notePlayableLength(const Track &track, const PlaybackEngine &engine)
{
    // An engine that has moved on to another item tells that item's length, not this one's.
    const auto playingId = engine.currentID();
    if (playingId && *playingId != serviceIdOfTrackId(track.id))
        return;
    const auto length = engine.playableLength();
    if (!length || !std::isfinite(*length) || *length <= 0)
        return;
    const auto playable = std::pair(track.id, *length);
    if (playable == m_playable)
        return;
    m_playable = playable;
    emit playableLengthChanged();
}

void Player::applyAudibleRule(std::optional<double> reported, double now)
{
    if (!reported || !m_isPlaying)
        return;
    const double before = m_lastReported.value_or(*reported);
    if (*reported > before + advanceThreshold) {
        // The service's position moved: the sound runs, and we jump to it.
        setAudible(true);
        m_lastAdvance = now;
        setPosition(*reported);
    } else if (now - m_lastAdvance > silenceDelay) {
        setAudible(false); // buffering or silent: stop advancing locally
    }
    m_lastReported = reported;
}

QCoro::Task<> Player::followExternalSkip(QString id)
{
    QPointer<Player> self(this);
    const auto track = current();
    const double end = track ? endOf(*track) : 0;
    if (m_repeat == Repeat::One && m_around.next == id && end > 0 && m_position >= end - endMarginStopped) {
        // The service moved on at the natural end: repeat the track instead.
        co_await loadCurrent(0);
        co_return;
    }
    if (m_around.next == id) {
        const bool moved = co_await next();
        if (!self || !moved)
            co_return;
    } else {
        stepBack();
    }

    // The engine already plays the new item: adopt it without a play request.
    if (const auto adopted = current(); adopted && !isDemoSource())
        memory().record(adopted->id);
    m_playable.reset();
    setPosition(0);
    m_lastReported.reset();
    m_commandAt = now();
    setIsPlaying(true);
    schedulePersist();
    updateNowPlaying();
    co_await prepareNeighbours();
}

QCoro::Task<> Player::trackEnded()
{
    QPointer<Player> self(this);
    if (m_repeat == Repeat::One) {
        co_await loadCurrent(0);
        co_return;
    }
    if (co_await next()) {
        if (self)
            co_await loadCurrent(0);
    }
}
