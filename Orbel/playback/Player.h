#pragma once

#include "core/MusicProvider.h"
#include "core/Track.h"
#include "playback/Around.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerClock.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Defaults;
class PlayMemory;
class PlayerStateFile;
class QRandomGenerator;
class Player;

// Receives the player's state whenever the system's now-playing information
// should change (track, play state, position after a seek) and whenever the
// widget snapshot must be republished (shuffle or repeat changed). Installed
// by the desktop integration; the player works without one.
class NowPlayingSink {
public:
    virtual ~NowPlayingSink() = default;
    // Also publishes the widget snapshot.
    virtual void updateNowPlaying(Player &player) = 0;
    virtual void publishWidget(Player &player) = 0;
};

// The machine's main output volume, 0 to 1, or none when it cannot be read.
// Apple Music plays at that volume, so the player follows it.
class OutputVolume {
public:
    virtual ~OutputVolume() = default;
    virtual std::optional<double> systemOutputVolume() = 0;
};

// The engine of each streaming service, in the order the player visits them.
using PlayerEngineTable = QList<QPair<MusicProvider, std::shared_ptr<PlaybackEngine>>>;

// Everything outside the player that tests (or the application) provide.
// Null pointers and empty functions take the production defaults.
struct PlayerServices {
    using TrackFetcher = std::function<QCoro::Task<QList<Track>>(QString source)>;
    using SimilarLookup = std::function<QCoro::Task<QList<Track>>(
        QList<Track> seeds, MusicProvider provider, int limit, QList<Track> leaveOut)>;

    std::function<PlayerEngineTable()> engines; // built once, at creation; none by default
    PlayerClock *clock = nullptr;               // PlayerClock::system()
    Defaults *defaults = nullptr;               // Defaults::standard()
    PlayMemory *memory = nullptr;               // PlayMemory::shared()
    QRandomGenerator *random = nullptr;         // QRandomGenerator::global()
    TrackFetcher fetchTracks;                   // the backend's track list of a source
    SimilarLookup similar;                      // Similar::tracks
    QString stateFilePath;                      // $XDG_DATA_HOME/Pova/player.json
    NowPlayingSink *nowPlaying = nullptr;
    OutputVolume *outputVolume = nullptr;
};

// The one object that plays music: the list being played and its play order,
// the user's own queue, the position clock and the playback settings. It
// drives one engine per streaming service, keeps its own idea of where
// playback is and reconciles it with what the engine reports. Main thread
// only; operations that wait give the thread back meanwhile.
class Player : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")

    Q_PROPERTY(QVariant current READ currentVariant NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool audible READ audible NOTIFY audibleChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY currentChanged)
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY shuffleChanged)
    Q_PROPERTY(Repeat repeatMode READ repeatMode WRITE setRepeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QVariantList queue READ queueVariant NOTIFY queueChanged)
    Q_PROPERTY(QVariantList upNext READ upNextVariant NOTIFY upNextChanged)
    Q_PROPERTY(QVariantList userQueue READ userQueueVariant NOTIFY userQueueChanged)
    Q_PROPERTY(bool playingFromUserQueue READ playingFromUserQueue NOTIFY currentChanged)
    Q_PROPERTY(QString source READ sourceText NOTIFY sourceChanged)
    Q_PROPERTY(QString loadingSource READ loadingSourceText NOTIFY loadingSourceChanged)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)

public:
    enum class Repeat { Off, One };
    Q_ENUM(Repeat)

    // The widget's transport commands.
    enum class Command { Toggle, Next, Previous, Shuffle, RepeatOne };
    Q_ENUM(Command)

    using EngineTable = PlayerEngineTable;
    using Services = PlayerServices;
    using TrackFetcher = PlayerServices::TrackFetcher;
    using SimilarLookup = PlayerServices::SimilarLookup;

    static constexpr double tickInterval = 0.25;
    static constexpr double startWindow = 15.0;
    static constexpr double persistDelay = 0.3;

    explicit Player(Services services = {}, QObject *parent = nullptr);
    ~Player() override;

    // Hooks of the desktop integration; may be installed at any time.
    // Installing a now-playing sink publishes the current state to it.
    void setNowPlayingSink(NowPlayingSink *sink);
    void setOutputVolume(OutputVolume *volume) { m_outputVolume = volume; }

    // --- State -------------------------------------------------------------
    std::optional<Track> current() const;
    bool hasCurrent() const { return current().has_value(); }
    const QList<Track> &queue() const { return m_queue; }
    const QList<int> &order() const { return m_order; }
    int cursor() const { return m_cursor; }
    const QList<Track> &userQueue() const { return m_userQueue; }
    const std::optional<Track> &queuedCurrent() const { return m_queuedCurrent; }
    bool playingFromUserQueue() const { return m_queuedCurrent.has_value(); }
    const std::optional<QString> &source() const { return m_source; }
    const std::optional<QString> &loadingSource() const { return m_loadingSource; }
    bool isPlaying() const { return m_isPlaying; }
    bool audible() const { return m_audible; }
    double position() const { return m_position; }
    double duration() const;
    // How much of the current track its engine can play, once the engine has told it: less than
    // its duration where it plays only a preview.
    std::optional<double> playableLength() const;
    bool shuffle() const { return m_shuffle; }
    Repeat repeatMode() const { return m_repeat; }
    double volume() const { return m_volume; }
    double volumeBeforeMute() const { return m_volumeBeforeMute; }
    const std::optional<QString> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }
    bool needsLoad() const { return m_needsLoad; }
    double restoredPosition() const { return m_restoredPosition; }
    int skipped() const { return m_skipped; }
    quint64 generation() const { return m_generation; }
    quint64 ticks() const { return m_ticks; }
    const Around &around() const { return m_around; }
    std::optional<double> startingUntil() const { return m_startingUntil; }
    QList<Track> upNext() const;

    // --- Transport ---------------------------------------------------------
    // Starts a list; asking again for the list that plays pauses or resumes it.
    // Without `tracks` the list is fetched from the backend.
    QCoro::Task<> play(QString source, std::optional<QList<Track>> tracks, int index, bool shuffle);
    void toggle();
    void seek(double seconds);
    QCoro::Task<> previous();
    // True when a new item became current and must now be loaded from 0.
    QCoro::Task<bool> next();
    QCoro::Task<> stop();
    void stepBack();
    QCoro::Task<> loadCurrent(double start);
    std::shared_ptr<PlaybackEngine> engineFor(const Track &track) const;
    Around computeAround() const;

    // --- Settings and volume -------------------------------------------------
    void setShuffle(bool on);
    void toggleShuffle();
    void setRepeatMode(Repeat mode);
    void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    void followSystemVolume();

    // --- User queue and stations ------------------------------------------
    QCoro::Task<> addToQueue(Track track);
    QCoro::Task<> playNext(Track track);
    QCoro::Task<> playFromUserQueue(int index);
    QCoro::Task<> jump(int offset);
    // True when related tracks were found.
    QCoro::Task<bool> startStation(Track seed);
    void clearUserQueue();
    QCoro::Task<> prepareNeighbours();

    // --- Shuffle weights ---------------------------------------------------
    double shuffleWeight(int index) const;
    QList<int> weightedShuffle(const QList<int> &indices) const;

    // --- State file ----------------------------------------------------------
    void schedulePersist();
    void save(bool synchronously);
    void restore();
    QString stateFilePath() const;
    // Waits until background writes of the state file have landed.
    void waitForStateWrites();
    // Before this computer's data is erased: stops playback, drops the pending save, waits for a
    // write under way, and writes the state file again only after the next change (not at quit).
    QCoro::Task<> dropSavedState();
    // The state file, once the first restore or save has opened it.
    const PlayerStateFile *stateFile() const { return m_stateFile.get(); }

    // --- Clock (run by the timer; public so tests can run one directly) -----
    QCoro::Task<> tick();

    // --- Widget commands ---------------------------------------------------
    // Runs one widget command on this player.
    QCoro::Task<> runCommand(Command command);
    // The widget notification callback: recognises "<prefix><command>" and
    // runs the command later on the main thread. Does nothing for an absent
    // observer or name, or a name that matches no command.
    static void handleWidgetCommand(Player *observer, const std::optional<QString> &name);
    static QString widgetNotificationName(Command command);

    // --- QML entry points (each starts the matching task) -------------------
    Q_INVOKABLE void playSource(const QString &source);
    Q_INVOKABLE void playTracks(const QString &source, const QVariantList &tracks, int index,
                                bool shuffle);
    Q_INVOKABLE void togglePlay() { toggle(); }
    Q_INVOKABLE void seekTo(double seconds) { seek(seconds); }
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void switchShuffle() { toggleShuffle(); }
    Q_INVOKABLE void switchRepeatOne();
    Q_INVOKABLE void queueTrack(const QVariant &track);
    Q_INVOKABLE void queueTrackNext(const QVariant &track);
    Q_INVOKABLE void playQueued(int index);
    Q_INVOKABLE void jumpTo(int offset);
    Q_INVOKABLE void clearQueued() { clearUserQueue(); }
    Q_INVOKABLE void clearError() { setError(std::nullopt); }

signals:
    void currentChanged();
    void queueChanged();
    void upNextChanged();
    void userQueueChanged();
    void sourceChanged();
    void loadingSourceChanged();
    void isPlayingChanged();
    void audibleChanged();
    void positionChanged();
    void playableLengthChanged();
    void shuffleChanged();
    void repeatModeChanged();
    void volumeChanged();
    void errorChanged();

private:
    // Field setters: notify only on a real change (position always does).
    void setQueue(QList<Track> queue);
    void setOrder(QList<int> order);
    void setCursor(int cursor);
    void setUserQueue(QList<Track> userQueue);
    void setQueuedCurrent(std::optional<Track> track);
    void setSource(std::optional<QString> source);
    void setLoadingSource(std::optional<QString> source);
    void setIsPlaying(bool playing);
    void setAudible(bool audible);
    void setPosition(double position);
    void setError(std::optional<QString> error);
    void setSkipped(int skipped) { m_skipped = skipped; }

    double now() const;
    PlayMemory &memory() const;
    bool demoMode() const;
    bool isDemoSource() const;
    bool stopsAtEndOfList() const;
    std::shared_ptr<PlaybackEngine> engine(MusicProvider provider) const;
    int queueIndexAtCursor() const;
    QList<int> allIndices() const;
    void updateNowPlaying();
    void publishWidget();
    void startClock();
    void onClockFired();
    QCoro::Task<bool> reconcile(std::optional<bool> engineSays, Track track,
                                std::shared_ptr<PlaybackEngine> engine, double now);
    void applyAudibleRule(std::optional<double> reported, double now);
    // Where `track` ends: its duration, or sooner where its engine can play only part of it.
    double endOf(const Track &track) const;
    void notePlayableLength(const Track &track, const PlaybackEngine &engine);
    QCoro::Task<> followExternalSkip(QString id);
    // The user queue gains `track` at its front or its end; with nothing playing it plays at once.
    QCoro::Task<> enqueue(Track track, bool first);
    QCoro::Task<> trackEnded();
    QCoro::Task<bool> handleLoadFailure(quint64 generation, std::optional<PlaybackError> error);
    QCoro::Task<> sendVolumeToEngines();
    void onVolumeSet();

    PlayerClock *m_clock;
    Defaults *m_defaults;
    PlayMemory *m_memory;
    QRandomGenerator *m_random;
    TrackFetcher m_fetchTracks;
    SimilarLookup m_similar;
    NowPlayingSink *m_nowPlaying = nullptr;
    OutputVolume *m_outputVolume = nullptr;
    EngineTable m_engines;
    std::unique_ptr<PlayerStateFile> m_stateFile;
    QString m_stateFilePath;

    QList<Track> m_queue;
    QList<int> m_order;
    int m_cursor = 0;
    QList<Track> m_userQueue;
    std::optional<Track> m_queuedCurrent;
    std::optional<QString> m_source;
    bool m_isPlaying = false;
    bool m_audible = false;
    std::optional<double> m_lastReported;
    double m_lastAdvance = distantPast;
    double m_commandAt = distantPast;
    double m_position = 0;
    std::optional<QString> m_loadingSource;
    bool m_shuffle = false;
    Repeat m_repeat = Repeat::Off;
    std::optional<QString> m_error;
    double m_volume = 0.7;
    double m_volumeBeforeMute = 0.7;
    std::optional<double> m_startingUntil;
    bool m_followingSystem = false;
    double m_volumeChangedAt = distantPast;
    std::unique_ptr<PlayerClock::Timer> m_clockTimer;
    double m_lastTick = 0;
    quint64 m_ticks = 0;
    bool m_tickRunning = false;
    quint64 m_generation = 0;
    quint64 m_playRequests = 0;
    bool m_needsLoad = false;
    double m_restoredPosition = 0;
    bool m_restoring = false;
    std::unique_ptr<PlayerClock::Timer> m_persistTimer;
    bool m_stateDropped = false;
    Around m_around;
    int m_skipped = 0;
    // How much of the current track its engine can play (a preview of a longer song), and the id of
    // the track it was read for; forgotten by each load and adopted skip.
    std::optional<std::pair<QString, double>> m_playable;

    // QML views read these.
    QVariant currentVariant() const;
    QVariantList queueVariant() const;
    QVariantList upNextVariant() const;
    QVariantList userQueueVariant() const;
    QString sourceText() const { return m_source.value_or(QString()); }
    QString loadingSourceText() const { return m_loadingSource.value_or(QString()); }
    QString errorText() const { return m_error.value_or(QString()); }
};
