#pragma once

#include "core/Defaults.h"
#include "core/Track.h"
#include "playback/PlayMemory.h"
#include "playback/PlaybackEngine.h"
#include "playback/Player.h"
#include "playback/PlayerClock.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A playback engine for tests. It logs every call ("play:<id>@<start>",
// "prepare:<previous>|<next>", "pause", "resume", "seek:<s>", "volume:<v>"),
// answers the queries from fields the test sets, and can fail or hold back
// `play` to script slow or failing services.
class FakePlaybackEngine : public QObject, public PlaybackEngine {
    Q_OBJECT
public:
    explicit FakePlaybackEngine(QString name = {}, QObject *parent = nullptr);

    QCoro::Task<> play(QString id, Around around, double start) override;
    QCoro::Task<> prepare(Around around) override;
    std::optional<QString> currentID() const override { return currentIdAnswer; }
    QCoro::Task<> resume() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(double seconds) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<std::optional<double>> position() override;
    QCoro::Task<std::optional<bool>> isPlaying() override;
    std::optional<double> playableLength() const override { return playableLengthAnswer; }
    bool playsInApplication() const override { return playsInApplicationAnswer; }

    // --- Script ---------------------------------------------------------------
    // `play` of these service ids throws the given error.
    QMap<QString, PlaybackError> failures;
    // Throw this (not a PlaybackError) from `play` of these ids.
    QStringList genericFailures;
    // While true, each `play` waits until releasePlay() lets it finish.
    bool holdPlays = false;
    // While true, `isPlaying` and `position` wait until releaseQueries().
    bool holdQueries = false;
    std::optional<bool> isPlayingAnswer;
    std::optional<double> positionAnswer;
    std::optional<QString> currentIdAnswer;
    std::optional<double> playableLengthAnswer;
    bool playsInApplicationAnswer = false;

    // Lets the oldest held `play` finish, failing with `error` when given.
    void releasePlay(std::optional<PlaybackError> error = std::nullopt);
    // Lets the oldest held `play` fail with an error that is no PlaybackError.
    void releasePlayWithOtherError();
    void releaseQueries();
    int heldPlays() const { return int(m_heldPlays.size()); }
    int heldQueries() const { return int(m_heldQueries.size()); }

    // --- What happened --------------------------------------------------------
    QStringList calls;
    QList<Around> playArounds;
    // When set, every call is also appended here as "<name>:<call>", so a
    // test can see the order of calls across engines.
    QStringList *sharedLog = nullptr;
    int isPlayingQueries = 0;
    int positionQueries = 0;
    double volume = -1;
    QString name;

    // Calls whose text starts with `prefix`.
    QStringList callsStartingWith(const QString &prefix) const;

private:
    // A point where a call waits until the test lets it go; resumed inline.
    struct Gate {
        std::coroutine_handle<> waiter;
        bool open = false;
        std::exception_ptr outcome;
        bool await_ready() const noexcept { return open; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiter = handle; }
        void await_resume() const noexcept {}
    };
    struct GateAwaiter {
        std::shared_ptr<Gate> gate;
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiter = handle; }
        void await_resume() const noexcept {}
    };
    std::vector<std::shared_ptr<Gate>> m_heldPlays;
    std::vector<std::shared_ptr<Gate>> m_heldQueries;

    void log(const QString &call);
    void release(std::exception_ptr outcome);
};

// A clock that stands still until the test moves it. Timers fire from
// advance(), synchronously and in time order, with now() set to their
// due time while they run.
class FakePlayerClock : public PlayerClock {
public:
    double now() const override { return m_now; }
    std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> callback) override;
    std::unique_ptr<Timer> repeating(double seconds, std::function<void()> callback) override;

    // Moves time forward by `seconds`, firing every timer that falls due.
    void advance(double seconds);
    // Live timers (repeating ones included).
    int activeTimers() const;

private:
    struct Entry {
        double due;
        double interval; // 0 for a single shot
        std::function<void()> callback;
        bool alive = true;
        quint64 order;
    };
    class Handle;
    std::unique_ptr<Timer> add(double seconds, double interval, std::function<void()> callback);

    double m_now = 1000.0;
    quint64 m_order = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// Counts what the player hands the desktop integration.
class FakeNowPlaying : public NowPlayingSink {
public:
    void updateNowPlaying(Player &) override { ++updates; }
    void publishWidget(Player &) override { ++publishes; }
    int updates = 0;
    int publishes = 0;
};

class FakeOutputVolume : public OutputVolume {
public:
    std::optional<double> systemOutputVolume() override { return level; }
    std::optional<double> level;
};

// A Player wired to fakes only: three fake engines (Apple Music, Spotify,
// Deezer, in that table order; Apple Music and Deezer play in the application,
// Spotify in its own), a fake clock, its own settings file, play
// memory and state file in a temporary folder, a seeded random source, and
// scripted backend and related-artist answers. Create the player after
// presetting settings or the state file.
class PlayerHarness {
public:
    PlayerHarness();
    ~PlayerHarness();

    // A track with every field filled; `id` is a full track id.
    static Track track(const QString &id, double duration = 200);
    // Tracks "<provider>:t0" ... "<provider>:t<n-1>".
    static QList<Track> tracks(int count, const QString &provider = QStringLiteral("spotify"),
                               double duration = 200);

    PlayerServices services();
    Player &create();
    // Destroys the player (its pending background writes land first).
    void destroy();
    Player &operator*() { return *player; }
    Player *operator->() { return player.get(); }

    QString statePath() const { return dir.path() + QStringLiteral("/Pova/player.json"); }
    FakePlaybackEngine &engineOf(const QString &provider);

    QTemporaryDir dir;
    std::unique_ptr<Defaults> defaults;
    FakePlayerClock clock;
    std::unique_ptr<PlayMemory> memory;
    QRandomGenerator random { 20240607u };
    std::shared_ptr<FakePlaybackEngine> apple;
    std::shared_ptr<FakePlaybackEngine> spotify;
    std::shared_ptr<FakePlaybackEngine> deezer;
    FakeNowPlaying nowPlaying;
    FakeOutputVolume outputVolume;

    // The backend's track lists by source; a source missing here fails.
    QHash<QString, QList<Track>> backendLists;
    QStringList backendRequests;
    // Every engine call in order, as "<engine>:<call>".
    QStringList engineLog;
    // The related-artist lookup's answer and the calls it got.
    QList<Track> similarAnswer;
    int similarCalls = 0;

    std::unique_ptr<Player> player;
};
