#pragma once

#include "playback/PlaybackEngine.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "musickit/CatalogMusicKit.h"

// Waits `seconds` on the main thread without blocking it. Tests pass one that
// records the wait and returns at once.
using EngineSleeper = std::function<QCoro::Task<>(double seconds)>;
EngineSleeper realSleeper();

// Plays Apple Music catalogue songs through the application music player. It
// keeps no state of its own: the player's queue holds the current song with at
// most one neighbour on each side, and moves on by itself at the end of a song.
// The Spotify fallback shares this one object, so both drive the same player.
class AppleMusicEngine : public PlaybackEngine
{
public:
    explicit AppleMusicEngine(MusicKit &musicKit, EngineSleeper sleeper = realSleeper());

    QCoro::Task<> play(QString id, Around around, double start) override;
    QCoro::Task<> prepare(Around around) override;
    std::optional<QString> currentID() const override;
    QCoro::Task<> resume() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(double seconds) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<std::optional<double>> position() override;
    QCoro::Task<std::optional<bool>> isPlaying() override;
    // The length of the current entry's audio: on this platform a preview of the song.
    std::optional<double> playableLength() const override;
    // On this platform the application itself plays the song (its preview).
    bool playsInApplication() const override { return true; }

    // The player's status as playing (true), not playing (false) or moving
    // (absent: seeking, or a status this code does not know).
    std::optional<bool> playingState() const;
    MusicKitPlayer &player() const { return m_musicKit->player(); }

    static constexpr double retryDelay = 0.7;

private:
    QCoro::Task<> attempt(QString id, QStringList wanted, double start);

    QPointer<MusicKit> m_musicKit;
    EngineSleeper m_sleep;
};

// The MusicKit layer as the application makes it: the Apple Music API at
// "OrbelAppleMusicURL" (storefront "OrbelAppleMusicStorefront" until the user's
// is known), reached through the application's network stack with the
// backend's developer token; the user's authorisation through MusicKit JS from
// "OrbelMusicKitScriptURL", its music user token kept in the system keychain.
CatalogMusicKit::Setup appleMusicSetup();
// The process-wide MusicKit layer made of it, unless a test installed another
// one with MusicKit::setShared.
MusicKit &sharedMusicKit();

class AppleMusicAccess;
// What linking Apple Music needs of the shared MusicKit layer, for Session.
std::shared_ptr<AppleMusicAccess> musicKitAccess();
