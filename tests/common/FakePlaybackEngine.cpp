#include "FakePlaybackEngine.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

FakePlaybackEngine::FakePlaybackEngine(QString engineName, QObject *parent)
    : QObject(parent), name(std::move(engineName))
{
}

QCoro::Task<> FakePlaybackEngine::play(QString id, Around around, double start)
{
    log(QStringLiteral("play:%1@%2").arg(id).arg(start));
    playArounds.append(around);
    // While plays are held, the failures set per track are not looked at: whoever releases the
    // play decides how it ends.
    if (holdPlays) {
        // Shared between this coroutine and the queue, so it is still there for reading the
        // outcome after release() has taken it off the queue.
        auto gate = std::make_shared<Gate>();
        m_heldPlays.push_back(gate);
        co_await GateAwaiter { gate };
        if (gate->outcome)
            std::rethrow_exception(gate->outcome);
        co_return;
    }
    if (const auto failure = failures.constFind(id); failure != failures.cend())
        throw *failure;
    if (genericFailures.contains(id))
        throw std::runtime_error("engine broke");
}

// Ends the oldest held play: normally when no error is given, else by throwing that error inside
// play().
void FakePlaybackEngine::releasePlay(std::optional<PlaybackError> error)
{
    release(error ? std::make_exception_ptr(*error) : std::exception_ptr());
}

void FakePlaybackEngine::releasePlayWithOtherError()
{
    release(std::make_exception_ptr(std::runtime_error("engine broke")));
}

// Plays are let go in the order they were started, one for each call; with none held this does
// nothing.
void FakePlaybackEngine::release(std::exception_ptr outcome)
{
    if (m_heldPlays.empty())
        return;
    // Taken off the queue before resuming, because resume() runs the waiting code at once and that
    // code may start another play or release one.
    const auto gate = m_heldPlays.front();
    m_heldPlays.erase(m_heldPlays.begin());
    // Both fields have to be set before the resume, as play() reads the outcome as soon as it
    // wakes.
    gate->outcome = outcome;
    gate->open = true;
    if (gate->waiter)
        gate->waiter.resume();
}

// The engine's own list has the bare call; the shared one puts the engine's name in front, as in
// "spotify:pause".
void FakePlaybackEngine::log(const QString &call)
{
    calls.append(call);
    if (sharedLog)
        sharedLog->append(name + QLatin1Char(':') + call);
}

QCoro::Task<> FakePlaybackEngine::prepare(Around around)
{
    // A missing neighbour is written as "-", so the first track of a list gives
    // "prepare:-|spotify:t1".
    log(QStringLiteral("prepare:%1|%2")
                     .arg(around.previous.value_or(QStringLiteral("-")),
                          around.next.value_or(QStringLiteral("-"))));
    co_return;
}

QCoro::Task<> FakePlaybackEngine::resume()
{
    log(QStringLiteral("resume"));
    co_return;
}

QCoro::Task<> FakePlaybackEngine::pause()
{
    log(QStringLiteral("pause"));
    co_return;
}

QCoro::Task<> FakePlaybackEngine::seek(double seconds)
{
    log(QStringLiteral("seek:%1").arg(seconds));
    co_return;
}

QCoro::Task<> FakePlaybackEngine::setVolume(double value)
{
    log(QStringLiteral("volume:%1").arg(value));
    volume = value;
    co_return;
}

QCoro::Task<std::optional<double>> FakePlaybackEngine::position()
{
    ++positionQueries;
    if (holdQueries) {
        auto gate = std::make_shared<Gate>();
        m_heldQueries.push_back(gate);
        co_await GateAwaiter { gate };
    }
    // The answer is read after the gate opens, so a test can change it while the query is held.
    // The temporary keeps the stored answer intact for the next query.
    co_return std::optional<double>(positionAnswer);
}

// Held in the same queue as position(), so one releaseQueries() lets both kinds go.
QCoro::Task<std::optional<bool>> FakePlaybackEngine::isPlaying()
{
    ++isPlayingQueries;
    if (holdQueries) {
        auto gate = std::make_shared<Gate>();
        m_heldQueries.push_back(gate);
        co_await GateAwaiter { gate };
    }
    co_return std::optional<bool>(isPlayingAnswer);
}

void FakePlaybackEngine::releaseQueries()
{
    // Works on a list moved aside, since a resumed query may lead to a new one being added. Such a
    // new query stays held until the next release.
    auto held = std::move(m_heldQueries);
    m_heldQueries.clear();
    for (const auto &gate : held) {
        gate->open = true;
        if (gate->waiter)
            gate->waiter.resume();
    }
}

QStringList FakePlaybackEngine::callsStartingWith(const QString &prefix) const
{
    QStringList matching;
    for (const QString &call : calls) {
        if (call.startsWith(prefix))
            matching.append(call);
    }
    return matching;
}

// --- FakePlayerClock ----------------------------------------------------------

class FakePlayerClock::Handle final : public PlayerClock::Timer {
public:
    // The weak pointer lets a handle outlive the clock or its entry: cancelling then does nothing.
    explicit Handle(std::weak_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    // Dropping the handle cancels the timer, so whoever sets a timer has to keep what it gets
    // back.
    ~Handle() override { cancel(); }
    void cancel() override
    {
        // Only marks the entry. advance() removes it later, so a callback can cancel timers
        // without changing the list.
        if (auto entry = m_entry.lock())
            entry->alive = false;
    }

private:
    std::weak_ptr<Entry> m_entry;
};

std::unique_ptr<PlayerClock::Timer> FakePlayerClock::add(double seconds, double interval,
                                                         std::function<void()> callback)
{
    // An interval of 0 marks a timer that fires once. The growing order number decides between
    // timers due at the same moment: the one set first fires first.
    auto entry = std::make_shared<Entry>(Entry { m_now + seconds, interval, std::move(callback), true, ++m_order });
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

std::unique_ptr<PlayerClock::Timer> FakePlayerClock::singleShot(double seconds, std::function<void()> callback)
{
    return add(seconds, 0, std::move(callback));
}

std::unique_ptr<PlayerClock::Timer> FakePlayerClock::repeating(double seconds, std::function<void()> callback)
{
    // The first firing comes after one full interval, not at once.
    return add(seconds, seconds, std::move(callback));
}

// Fires the due timers one at a time, in order of time. With one repeating every 2 s and a single
// one at 3 s, advance(5) from 0 fires at 2, 3 and 4 and ends at 5. Timers set by a callback also
// fire in the same call when they fall due by then.
void FakePlayerClock::advance(double seconds)
{
    const double target = m_now + seconds;
    for (;;) {
        // Each round cleans up and searches afresh, because the last callback may have added or
        // cancelled timers.
        std::erase_if(m_entries, [](const auto &entry) { return !entry->alive; });
        std::shared_ptr<Entry> due;
        for (const auto &entry : m_entries) {
            // A small tolerance so that 0.1 + 0.2 reaches a timer due at 0.3.
            if (entry->due <= target + 1e-9
                && (!due || entry->due < due->due || (entry->due == due->due && entry->order < due->order)))
                due = entry;
        }
        if (!due)
            break;
        // Callbacks see the time their timer was due rather than the end of the step. The maximum
        // keeps the clock from going back.
        m_now = std::max(m_now, due->due);
        // Done before the callback runs, so a cancel from inside it is not undone. Adding to the
        // due time rather than to the current time keeps the rhythm exact.
        if (due->interval > 0)
            due->due += due->interval;
        else
            due->alive = false;
        const auto callback = due->callback; // the callback may cancel its own timer
        callback();
    }
    m_now = std::max(m_now, target);
}

int FakePlayerClock::activeTimers() const
{
    // Cancelled and fired timers can stay in the list until the next advance(), so its size would
    // be too high.
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &entry) { return entry->alive; }));
}

// --- PlayerHarness --------------------------------------------------------------

PlayerHarness::PlayerHarness()
    : defaults(std::make_unique<Defaults>(dir.path() + QStringLiteral("/settings.json")))
    , apple(std::make_shared<FakePlaybackEngine>(QStringLiteral("apple")))
    , spotify(std::make_shared<FakePlaybackEngine>(QStringLiteral("spotify")))
    , deezer(std::make_shared<FakePlaybackEngine>(QStringLiteral("deezer")))
{
    memory = std::make_unique<PlayMemory>(*defaults, clock);
    apple->sharedLog = &engineLog;
    spotify->sharedLog = &engineLog;
    deezer->sharedLog = &engineLog;
    apple->playsInApplicationAnswer = true;
    deezer->playsInApplicationAnswer = true;
}

PlayerHarness::~PlayerHarness()
{
    // Done here, before the members are torn down, because the player holds plain pointers to
    // several of them.
    destroy();
}

Track PlayerHarness::track(const QString &id, double duration)
{
    Track track;
    track.id = id;
    track.title = QStringLiteral("Title ") + id;
    track.artist = QStringLiteral("Artist");
    track.album = QStringLiteral("Album");
    track.albumId = QStringLiteral("album-1");
    track.format = QStringLiteral("Spotify");
    track.duration = duration;
    track.label = QString();
    return track;
}

QList<Track> PlayerHarness::tracks(int count, const QString &provider, double duration)
{
    QList<Track> list;
    // tracks(2, "spotify") gives the ids "spotify:t0" and "spotify:t1".
    for (int i = 0; i < count; ++i)
        list.append(track(provider + QStringLiteral(":t") + QString::number(i), duration));
    return list;
}

PlayerServices PlayerHarness::services()
{
    PlayerServices services;
    services.engines = [this] {
        return PlayerEngineTable {
            { MusicProvider::appleMusic, apple },
            { MusicProvider::spotify, spotify },
            { MusicProvider::deezer, deezer },
        };
    };
    services.clock = &clock;
    services.defaults = defaults.get();
    services.memory = memory.get();
    services.random = &random;
    services.fetchTracks = [this](QString source) -> QCoro::Task<QList<Track>> {
        // Recorded before the lookup, so requests for unknown lists are seen as well; those fail
        // with an exception instead of giving an empty list.
        backendRequests.append(source);
        if (!backendLists.contains(source))
            throw std::runtime_error("no such list");
        co_return backendLists.value(source);
    };
    services.similar = [this](QList<Track>, MusicProvider, int, QList<Track>) -> QCoro::Task<QList<Track>> {
        ++similarCalls;
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        co_return QList<Track>(similarAnswer);
    };
    services.stateFilePath = statePath();
    services.nowPlaying = &nowPlaying;
    services.outputVolume = &outputVolume;
    return services;
}

// To test a restart, call destroy() first: otherwise the old player is still alive while the new
// one is being built.
Player &PlayerHarness::create()
{
    QDir().mkpath(dir.path() + QStringLiteral("/Pova"));
    player = std::make_unique<Player>(services());
    return *player;
}

void PlayerHarness::destroy()
{
    // Pending writes have to finish before the temporary folder goes or another player reads the
    // file. A second call finds no player and does nothing.
    if (player)
        player->waitForStateWrites();
    player.reset();
}

FakePlaybackEngine &PlayerHarness::engineOf(const QString &provider)
{
    if (provider == QStringLiteral("apple_music"))
        return *apple;
    if (provider == QStringLiteral("deezer"))
        return *deezer;
    // Any other name, even an unknown one, gives the Spotify engine.
    return *spotify;
}
