#pragma once

#include "playback/PlaybackEngine.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

// Plays Deezer previews, short public excerpts whose address the backend
// hands out, in the application's own media player. No queue of its own.
//
// Each `play` fetches the preview (a few hundred kilobytes) and makes a new
// media item of those bytes. Holding them is what lets a preview start from
// any position and restart from 0 whatever the preview server does with byte
// ranges; the media backend also drops a position set before its pipeline
// runs, so a start position is applied once playback has begun.
class DeezerEngine : public PlaybackEngine
{
public:
    // The preview address of a Deezer track id. Throws on any failure.
    using PreviewLookup = std::function<QCoro::Task<QUrl>(QString trackId)>;
    static PreviewLookup backendLookup();

    explicit DeezerEngine(PreviewLookup lookup = backendLookup());
    ~DeezerEngine() override;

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
    bool playsInApplication() const override { return true; }

    float volume() const { return m_volume; }
    // The media player, made by the first `play`; null until then.
    QMediaPlayer *mediaPlayer() const { return m_player.get(); }

private:
    void ensureMediaPlayer();
    QCoro::Task<> load(quint64 item, QUrl url);
    // Applies a position that waits for playback to begin, once it has.
    void applyPendingPosition();

    PreviewLookup m_lookup;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    float m_volume = 0.7f;

    // The current item: its number (a newer `play` makes older loads stale),
    // whether it has one at all, whether its bytes are in the media player
    // and whether the media player has begun playing it since.
    quint64 m_item = 0;
    bool m_hasItem = false;
    bool m_handedOver = false;
    bool m_begun = false;
    bool m_failed = false;
    bool m_wantsToPlay = false;
    // Where the item is to start, until the media player can take a position.
    std::optional<double> m_pendingPosition;
    std::unique_ptr<QBuffer> m_bytes;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
