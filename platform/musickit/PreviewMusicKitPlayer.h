#pragma once

#include "musickit/MusicKitPlayer.h"

#include <optional>

class QAudioOutput;
class QMediaPlayer;

// Plays the preview audio of the current queue entry through Qt Multimedia.
// The output runs at full level: the desktop's output volume is the control.
// The media player is made when a song first becomes current: the first one
// loads the whole media backend.
class PreviewMusicKitPlayer : public MusicKitPlayer
{
    Q_OBJECT
public:
    explicit PreviewMusicKitPlayer(QObject *parent = nullptr);

    QCoro::Task<> prepareToPlay() override;
    QCoro::Task<> play() override;
    void pause() override;
    double playbackTime() const override;
    void setPlaybackTime(double seconds) override;
    MusicPlaybackStatus playbackStatus() const override;
    std::optional<double> playableDuration() const override;

    // How long prepareToPlay waits for the preview to load.
    static constexpr int loadTimeoutMs = 20000;

protected:
    void currentEntryDidChange() override;

private:
    QMediaPlayer *media();
    void positionMoved(qint64 ms);

    QMediaPlayer *m_media = nullptr;
    QAudioOutput *m_output = nullptr;
    // The media backend drops a position set before the current source's pipeline runs, so one
    // asked before then is kept here and applied once the position first moves.
    bool m_running = false;
    std::optional<double> m_pendingPosition;
    // The current entry's preview length, once its media has told it.
    std::optional<double> m_duration;
};
