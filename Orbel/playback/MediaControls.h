#pragma once

#include "core/Track.h"
#include "mpris/MprisSource.h"
#include "playback/Player.h"

#include <QPointer>
#include <QUrl>

#include <optional>

class MprisService;
class WidgetBridge;

// What the application's player needs of the desktop: the engine of each
// service (the Spotify fallback sharing the one Apple Music engine) and the
// desktop's output volume.
PlayerServices desktopPlayerServices();

// The desktop's media controls and now-playing information, over MPRIS.
// The player tells it when the now-playing information changes; it publishes
// the widget snapshot at each update, shows only the tracks the application
// plays itself (Deezer and Apple Music previews, Spotify songs through their
// Apple Music match: a Spotify application playing them clears it), with the
// length its engine can play, and turns the desktop's commands into player
// commands, each run later on the GUI thread. Covers are fetched over http and
// https only.
class MediaControls : public MprisSource, public NowPlayingSink
{
    Q_OBJECT
public:
    enum class State { unknown, playing, paused };

    MediaControls(Player *player, WidgetBridge *bridge, QObject *parent = nullptr);
    ~MediaControls() override;

    // Puts the player on the session bus; false when there is no bus.
    bool registerOnSessionBus();
    QString serviceName() const;

    // NowPlayingSink
    void updateNowPlaying(Player &player) override;
    void publishWidget(Player &player) override;

    // MprisSource
    Status status() const override;
    std::optional<MprisTrack> track() const override;
    double position() const override;
    bool hasTrack() const override;
    double volume() const override;
    void playPause() override;
    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void setPosition(double seconds) override;
    void seekBy(double seconds) override;
    void setVolume(double volume) override;

    // The application's wiring: puts media controls and the widget bridge
    // (both owned by `player`) on the session bus and installs them as the
    // player's now-playing sink. Call once, right after creating the player.
    static MediaControls *install(Player *player);

    State state() const { return m_state; }
    // The cover downloaded last, keyed by its URL.
    const std::optional<QUrl> &artworkURL() const { return m_artworkURL; }

private:
    void update();
    // What the desktop should show now, the cover as downloaded so far.
    std::optional<MprisTrack> shownTrack() const;
    // Between updates an engine may start playing in the application, or tell how long its audio
    // lasts: show that as the player's clock moves or learns it.
    void followEngine();
    QCoro::Task<> downloadCover(QUrl url);

    QPointer<Player> m_player;
    QPointer<WidgetBridge> m_bridge;
    MprisService *m_service = nullptr;
    std::optional<MprisTrack> m_info;
    State m_state = State::unknown;
    double m_shownPosition = 0;
    double m_shownAt = 0;
    std::optional<QUrl> m_artworkURL;
};
