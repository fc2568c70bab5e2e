/*
 * Connects the player to the desktop's media controls. The player reports changes through
 * updateNowPlaying, which publishes the widget and runs update; that stores a fresh snapshot from
 * shownTrack with the state, position and time, signals the change, and offers the result through
 * status and track. Desktop commands go the other way and end as calls on the player, which is
 * held weakly and so checked before use. A cover not yet fetched starts downloadCover, which on
 * success comes back through updateNowPlaying, so the artwork appears in a second pass.
 */
#include "playback/MediaControls.h"

#include "core/MusicProvider.h"
#include "core/Network.h"
#include "core/WebUrl.h"
#include "audio/SystemVolume.h"
#include "mpris/MprisService.h"
#include "playback/AppleMusicEngine.h"
#include "playback/DeezerEngine.h"
#include "playback/SpotifyEngine.h"
#include "playback/SpotifyViaAppleEngine.h"
#include "playback/WidgetBridge.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {
double monotonicSeconds()
{
    // The timer starts on the first call, so only differences between two readings mean anything.
    // An elapsed timer is used rather than the time of day, because a corrected clock would look
    // like a seek in update().
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

// A jump of more than this from where playback should be is a seek.
constexpr double seekTolerance = 1.0;

// The player's view of the desktop's output volume.
class DesktopOutputVolume : public OutputVolume
{
public:
    // The leading :: picks the free function; without it the member would call itself for ever.
    std::optional<double> systemOutputVolume() override { return ::systemOutputVolume(); }
};
} // namespace

PlayerServices desktopPlayerServices()
{
    // Static because the services carry only a pointer to it, which must stay valid after this
    // function returns.
    static DesktopOutputVolume volume;
    // Connect to the sound server now, so the first reading has a value.
    SystemVolume::system();
    PlayerServices services;
    services.outputVolume = &volume;
    // A factory: the engines are built when it is called, not here. One call makes a single Apple
    // Music engine and hands it to both the table and the Spotify fallback.
    services.engines = [] {
        auto apple = std::make_shared<AppleMusicEngine>(sharedMusicKit());
        auto viaApple = std::make_shared<SpotifyViaAppleEngine>(apple);
        return PlayerEngineTable{
            {MusicProvider::appleMusic, apple},
            {MusicProvider::spotify, std::make_shared<SpotifyEngine>(viaApple)},
            {MusicProvider::deezer, std::make_shared<DeezerEngine>()},
        };
    };
    return services;
}

MediaControls *MediaControls::install(Player *player)
{
    auto *bridge = new WidgetBridge(player, nullptr, nullptr, player);
    auto *controls = new MediaControls(player, bridge, player);
    controls->registerOnSessionBus();
    bridge->listen();
    player->setNowPlayingSink(controls);
    return controls;
}

MediaControls::MediaControls(Player *player, WidgetBridge *bridge, QObject *parent)
    : MprisSource(parent), m_player(player), m_bridge(bridge)
{
    if (player) {
        // Whether there is a track and the volume show too; the now-playing updates tell the rest.
        connect(player, &Player::currentChanged, this, &MprisSource::changed);
        connect(player, &Player::volumeChanged, this, &MprisSource::changed);
        connect(player, &Player::positionChanged, this, &MediaControls::followEngine);
        connect(player, &Player::playableLengthChanged, this, &MediaControls::followEngine);
    }
}

MediaControls::~MediaControls() = default;

bool MediaControls::registerOnSessionBus()
{
    if (!m_service)
        m_service = new MprisService(this, this);
    return m_service->registerOnSessionBus();
}

QString MediaControls::serviceName() const
{
    return m_service ? m_service->serviceName() : QString();
}

void MediaControls::publishWidget(Player &player)
{
    if (m_bridge)
        m_bridge->publish(player);
}

void MediaControls::updateNowPlaying(Player &player)
{
    // The widget is published for whichever player calls, before the check; the desktop's state
    // follows only the player given to the constructor.
    publishWidget(player);
    if (&player != m_player.data())
        return;
    update();
}

std::optional<MprisTrack> MediaControls::shownTrack() const
{
    const auto current = m_player ? m_player->current() : std::nullopt;
    const auto engine = current ? m_player->engineFor(*current) : nullptr;
    // What a service's own application plays, that application tells the desktop itself.
    if (!engine || !engine->playsInApplication())
        return std::nullopt;
    MprisTrack info;
    info.id = current->id;
    info.title = current->title;
    info.artist = current->artist;
    info.album = current->album;
    // A preview ends well before its song: the desktop shows the part that plays, once known.
    const auto playable = m_player->playableLength();
    // With a 200 s song and a 30 s preview the length is 30. A playable length of 210 leaves 200,
    // and a track of unknown duration (0 or less) takes the playable length.
    info.length = playable && (current->duration <= 0 || *playable < current->duration) ? *playable
                                                                                          : current->duration;
    // A cover from outside is fetched, and shown to the desktop, only from the web: never a local
    // file or one of the application's own resources.
    const std::optional<QUrl> cover = webUrl(current->cover);
    // The address is given out only once downloadCover has fetched that same cover; until then the
    // track is shown without art.
    if (cover && m_artworkURL == cover)
        info.artUrl = *cover;
    return info;
}

void MediaControls::followEngine()
{
    // The position is not part of the compared track, so ordinary clock ticks change nothing and
    // do not cause an update each time.
    if (shownTrack() != m_info)
        update();
}

void MediaControls::update()
{
    const std::optional<MprisTrack> before = m_info;
    // Worked out before the members are overwritten, since it rests on the previous state,
    // position and time. Playing from 10 s and updated 5 s later gives 15; when paused it stays at
    // 10.
    const double expected = m_state == State::playing ? m_shownPosition + (monotonicSeconds() - m_shownAt)
                                                      : m_shownPosition;
    m_info = shownTrack();
    // Nothing to show also resets the state, so status() reports stopped. Beyond this point
    // m_player is set, because shownTrack() returns a track only with a player.
    if (!m_info) {
        m_state = State::unknown;
        m_shownPosition = 0;
        emit changed();
        return;
    }
    m_state = m_player->isPlaying() ? State::playing : State::paused;
    m_shownPosition = m_player->position();
    m_shownAt = monotonicSeconds();
    emit changed();
    // Only a jump within the same track counts: a new track starting at 0 is not a seek. With 15
    // expected, a position of 15.4 is normal drift and 40 emits seeked(40).
    if (before && before->id == m_info->id && std::abs(m_shownPosition - expected) > seekTolerance)
        emit seeked(m_shownPosition);
    const auto current = m_player->current();
    const std::optional<QUrl> cover = current ? webUrl(current->cover) : std::nullopt;
    if (cover && m_artworkURL != cover)
        downloadCover(*cover);
}

QCoro::Task<> MediaControls::downloadCover(QUrl url)
{
    // The object may be destroyed while the request waits, so self is tested before a member is
    // touched. The URL is taken by value for the same reason: the caller's copy is gone by then.
    QPointer<MediaControls> self(this);
    Network::Reply reply;
    try {
        reply = co_await Network::send(QNetworkRequest(url), "GET", {}, Network::defaultTimeout, BodyKind::Artwork);
    } catch (...) {
        // A failure leaves m_artworkURL as it was, so a later update tries this cover again.
        co_return;
    }
    if (!self || (reply.isHttp && (reply.status < 200 || reply.status > 299)))
        co_return;
    // Decoded only to check that the reply is an image; the picture is dropped and the desktop
    // gets the URL.
    if (QImage::fromData(reply.body).isNull())
        co_return;
    m_artworkURL = url;
    // Runs the whole update again, now with the artwork. If the track changed meanwhile, its cover
    // differs from m_artworkURL and that update starts its download.
    if (m_player)
        updateNowPlaying(*m_player);
}

MprisSource::Status MediaControls::status() const
{
    switch (m_state) {
    case State::playing:
        return Status::playing;
    case State::paused:
        return Status::paused;
    case State::unknown:
        break;
    }
    return Status::stopped;
}

std::optional<MprisTrack> MediaControls::track() const
{
    return m_info;
}

double MediaControls::position() const
{
    if (!m_info || !m_player)
        return 0;
    return m_player->position();
}

bool MediaControls::hasTrack() const
{
    // Asks the player, not m_info, so it can be true while nothing is shown because a service's
    // own application plays the track.
    return m_player && m_player->hasCurrent();
}

double MediaControls::volume() const
{
    return m_player ? m_player->volume() : 0.0;
}

void MediaControls::playPause()
{
    if (m_player)
        m_player->toggle();
}

void MediaControls::play()
{
    // toggle() flips the state, so play and pause call it only from the opposite one; a repeated
    // play would otherwise pause.
    if (m_player && !m_player->isPlaying())
        m_player->toggle();
}

void MediaControls::pause()
{
    if (m_player && m_player->isPlaying())
        m_player->toggle();
}

void MediaControls::stop()
{
    if (!m_player)
        return;
    if (m_player->isPlaying())
        m_player->toggle();
    m_player->seek(0);
}

void MediaControls::next()
{
    if (!m_player)
        return;
    // Skipping forward is always two steps: next, then a load when an item
    // became current.
    [](QPointer<Player> player) -> QCoro::Task<> {
        const bool moved = co_await player->next();
        if (moved && player)
            co_await player->loadCurrent(0);
    }(m_player);
}

void MediaControls::previous()
{
    if (m_player)
        m_player->previous();
}

void MediaControls::setPosition(double seconds)
{
    if (m_player)
        m_player->seek(seconds);
}

void MediaControls::seekBy(double seconds)
{
    if (!m_player || !m_info || !std::isfinite(seconds))
        return;
    const double duration = m_info->length;
    const double target = m_player->position() + seconds;
    // Past the end (of what plays: a preview's) is the next track, as the protocol asks; the player
    // clamps the rest.
    if (duration > 0 && target > duration) {
        // At 170 s of 180, a step of 15 gives 185 and moves to the next track; a step of 10 lands
        // on 180 and still seeks. A length of 0 is unknown and skips this test.
        next();
        return;
    }
    m_player->seek(target);
}

void MediaControls::setVolume(double volume)
{
    // The finite check comes first because clamp lets NaN through; 1.4 becomes 1.0.
    if (m_player && std::isfinite(volume))
        m_player->setVolume(std::clamp(volume, 0.0, 1.0));
}
