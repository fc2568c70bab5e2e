#pragma once

#include "playback/PlaybackEngine.h"

#include <QUrl>

#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// Plays Deezer previews, short public excerpts whose address the backend
// hands out, in the application's own media player. No queue of its own.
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

    float volume() const { return m_volume; }
    // The longest a start position waits for the preview to load.
    static constexpr int seekLoadTimeoutMs = 10000;
    QMediaPlayer &mediaPlayer() const { return *m_player; }

private:
    PreviewLookup m_lookup;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    float m_volume = 0.7f;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
