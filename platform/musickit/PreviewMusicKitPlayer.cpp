/*
 * Plays each current song's preview address through one QMediaPlayer, made on first need and
 * reused for the whole queue. A change of entry clears the per-source state and sets the new
 * source; prepareToPlay then waits until that source has loaded. When a preview ends, the base
 * class advances the queue, which sets the next source through the same hook, and playback starts
 * again. A position asked for too early waits in m_pendingPosition until the player reports
 * movement.
 */
#include "musickit/PreviewMusicKitPlayer.h"

#include "musickit/WebAddress.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

PreviewMusicKitPlayer::PreviewMusicKitPlayer(QObject *parent) : MusicKitPlayer(parent) {}

// Makes the player, its output and their connections once. Code that must not create them tests
// m_media instead. Both are children of this object, which deletes them.
QMediaPlayer *PreviewMusicKitPlayer::media()
{
    if (m_media)
        return m_media;
    m_media = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_output->setVolume(1.0f);
    m_media->setAudioOutput(m_output);
    connect(m_media, &QMediaPlayer::playbackStateChanged, this, &MusicKitPlayer::playbackStatusChanged);
    connect(m_media, &QMediaPlayer::positionChanged, this, &PreviewMusicKitPlayer::positionMoved);
    connect(m_media, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        // A zero length, or one reported while no source is set, tells nothing about the current
        // preview and is ignored.
        if (ms > 0 && !m_media->source().isEmpty())
            m_duration = double(ms) / 1000.0;
    });
    connect(m_media, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia)
            return;
        // At the end of a song the queue moves on by itself.
        if (advance())
            m_media->play();
    });
    return m_media;
}

void PreviewMusicKitPlayer::positionMoved(qint64 ms)
{
    // Position 0 or a report outside playback does not prove that the source is running, so a
    // pending position keeps waiting.
    if (ms <= 0 || m_media->playbackState() != QMediaPlayer::PlayingState)
        return;
    m_running = true;
    // The pending value is cleared before the seek, because setPosition() may report a new
    // position and come back into this method. A pending 12.5 seconds becomes 12500 ms.
    if (const auto pending = std::exchange(m_pendingPosition, std::nullopt))
        m_media->setPosition(qint64(*pending * 1000.0));
}

void PreviewMusicKitPlayer::currentEntryDidChange()
{
    // Reset before the source changes, since setting it can already emit signals. A position asked
    // for the previous entry is dropped here, so a start position must be set after its entry has
    // become current.
    m_running = false;
    m_pendingPosition.reset();
    m_duration.reset();
    const auto entry = currentEntry();
    // Only a web address reaches the media player: the catalogue's answer names it, and another
    // scheme would open whatever it points at (a local file, inline data).
    if (entry && entry->song && isWebAddress(entry->song->previewURL)) {
        const QUrl url = entry->song->previewURL;
        // The media player keeps the item it has when given the same address again: the song
        // queued anew (played again) would go on from where it was, or from its end.
        if (media()->source() == url)
            m_media->setSource(QUrl());
        m_media->setSource(url);
    } else if (m_media) {
        // Reached for no entry, an item without a song or an address that is refused: the old
        // preview must not play on. A player that was never made is not created for this.
        m_media->setSource(QUrl());
    }
}

QCoro::Task<> PreviewMusicKitPlayer::prepareToPlay()
{
    // The object may be destroyed while the coroutine is suspended; each round checks this pointer
    // before it touches a member again.
    QPointer<PreviewMusicKitPlayer> self(this);
    const auto entry = currentEntry();
    if (!entry || !entry->song)
        throw MusicKitError(MusicKitError::other, "nothing to play");
    if (!entry->song->previewURL.isValid())
        throw MusicKitError(MusicKitError::other, "song without preview");
    if (!isWebAddress(entry->song->previewURL))
        throw MusicKitError(MusicKitError::other, "preview address is not a web address");
    media();
    QElapsedTimer waited;
    waited.start();
    // Looks at the player's state before waiting, so a preview that has already loaded returns at
    // once. The loop follows whatever source the player has: if the queue moves on meanwhile, it
    // waits for the new one.
    while (self) {
        switch (m_media->mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia:
            co_return;
        case QMediaPlayer::InvalidMedia:
            throw MusicKitError(m_media->error() == QMediaPlayer::NetworkError ? MusicKitError::network
                                                                               : MusicKitError::other,
                                "preview cannot be played");
        case QMediaPlayer::NoMedia:
            // Without a source nothing will ever load, for instance when the queue was emptied
            // during the wait. With one set, the status may still change.
            if (m_media->source().isEmpty())
                throw MusicKitError(MusicKitError::other, "nothing to play");
            break;
        default:
            break;
        }
        if (m_media->error() != QMediaPlayer::NoError)
            throw MusicKitError(m_media->error() == QMediaPlayer::NetworkError ? MusicKitError::network
                                                                               : MusicKitError::other,
                                "preview cannot be played");
        // Each wait lasts at most 250 ms, so an error that comes without a status change is still
        // noticed. After 19900 ms only the remaining 100 ms are waited.
        const qint64 left = loadTimeoutMs - waited.elapsed();
        if (left <= 0)
            throw MusicKitError(MusicKitError::network, "preview did not load in time");
        QMediaPlayer *media = m_media;
        // Either signal moves the status on; the time-out bounds the wait.
        co_await qCoro(media, &QMediaPlayer::mediaStatusChanged, std::chrono::milliseconds(std::min<qint64>(left, 250)));
    }
    throw MusicKitError(MusicKitError::other, "player gone");
}

QCoro::Task<> PreviewMusicKitPlayer::play()
{
    media()->play();
    co_return;
}

void PreviewMusicKitPlayer::pause()
{
    if (m_media)
        m_media->pause();
}

double PreviewMusicKitPlayer::playbackTime() const
{
    // Answers the position asked for while it is still pending, so a caller does not see the time
    // jump back to 0.
    if (m_pendingPosition)
        return *m_pendingPosition;
    return m_media ? double(m_media->position()) / 1000.0 : 0.0;
}

void PreviewMusicKitPlayer::setPlaybackTime(double seconds)
{
    // NaN and infinity have no integer value to convert to, so they are ignored; negative times
    // become 0.
    if (!std::isfinite(seconds))
        return;
    seconds = std::max(0.0, seconds);
    // m_running stays set through a pause, so seeking while paused goes straight to the player.
    // Before that, the latest request replaces an earlier one.
    if (m_running && m_media)
        m_media->setPosition(qint64(seconds * 1000.0));
    else
        m_pendingPosition = seconds;
}

MusicPlaybackStatus PreviewMusicKitPlayer::playbackStatus() const
{
    // Asking for the status does not create the player. Loading, too, counts as stopped until
    // playback starts.
    if (!m_media)
        return MusicPlaybackStatus::stopped;
    switch (m_media->playbackState()) {
    case QMediaPlayer::PlayingState:
        return MusicPlaybackStatus::playing;
    case QMediaPlayer::PausedState:
        return MusicPlaybackStatus::paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return MusicPlaybackStatus::stopped;
}

std::optional<double> PreviewMusicKitPlayer::playableDuration() const
{
    return m_duration;
}
