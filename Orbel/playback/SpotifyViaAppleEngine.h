#pragma once

#include "playback/AppleMusicEngine.h"
#include "playback/PlaybackEngine.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

// Plays a Spotify track through its Apple Music match, which the backend
// resolves. Ids coming in and going out are Spotify ids; Apple Music ids stay
// inside. Only the Spotify engine uses it, as its fallback.
class SpotifyViaAppleEngine : public PlaybackEngine
{
public:
    // The backend's match lookup: the Apple Music id of a Spotify id. Throws
    // ApiFailure (404: no match) or anything else.
    using Matcher = std::function<QCoro::Task<QString>(QString spotifyId)>;
    static Matcher backendMatcher();

    explicit SpotifyViaAppleEngine(std::shared_ptr<AppleMusicEngine> apple,
                                   Matcher matcher = backendMatcher());

    QCoro::Task<> play(QString id, Around around, double start) override;
    QCoro::Task<> prepare(Around around) override;
    std::optional<QString> currentID() const override;
    QCoro::Task<> resume() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(double seconds) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<std::optional<double>> position() override;
    QCoro::Task<std::optional<bool>> isPlaying() override;
    std::optional<double> playableLength() const override;
    bool playsInApplication() const override { return m_apple->playsInApplication(); }

    // The Apple Music id of a Spotify id, from the cache or the backend.
    // Throws PlaybackError.
    QCoro::Task<QString> appleID(QString spotifyId);
    // The cached Apple Music ids of the neighbours, at once; the missing ones
    // are looked up in the background for the next play or prepare.
    Around prefetchNeighbours(const std::optional<QString> &previous, const std::optional<QString> &next);
    std::optional<QString> currentSpotifyID() const;

    std::optional<QString> cachedAppleID(const QString &spotifyId) const;
    const AppleMusicEngine &apple() const { return *m_apple; }

private:
    QCoro::Task<> lookUpInBackground(std::optional<QString> previous, std::optional<QString> next);

    std::shared_ptr<AppleMusicEngine> m_apple;
    Matcher m_matcher;
    // Spotify id → Apple Music id, in the order the matches were found. Only
    // grows: a failed lookup adds nothing and is asked again next time.
    QList<QPair<QString, QString>> m_cache;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
