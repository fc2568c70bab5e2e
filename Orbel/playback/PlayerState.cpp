// The state file: what plays survives a restart. Saves are debounced; the
// clock saves while playing, and quitting saves one last time, synchronously.

#include "playback/Player.h"

#include "core/Defaults.h"
#include "playback/PlayerStateFile.h"

#include <QPointer>

QString Player::stateFilePath() const
{
    return m_stateFilePath;
}

void Player::schedulePersist()
{
    if (demoMode() || m_restoring)
        return;
    m_stateDropped = false;
    // A burst of changes writes once, persistDelay after the last of them.
    m_persistTimer = m_clock->singleShot(persistDelay, [this] {
        save(false);
    });
}

void Player::save(bool synchronously)
{
    if (demoMode() || m_queue.isEmpty() || isDemoSource() || m_stateDropped)
        return;

    SavedPlayerState state;
    state.queue = m_queue;
    state.order = m_order;
    state.cursor = m_cursor;
    state.source = m_source;
    state.userQueue = m_userQueue;
    state.queued = m_queuedCurrent;
    state.position = m_needsLoad ? m_restoredPosition : m_position;
    state.shuffle = m_shuffle;
    state.repeatOne = m_repeat == Repeat::One;

    if (!m_stateFile) {
        if (m_stateFilePath.isEmpty())
            m_stateFilePath = PlayerStateFile::defaultPath();
        m_stateFile = std::make_unique<PlayerStateFile>(m_stateFilePath);
    }
    if (synchronously) {
        const QByteArray bytes = PlayerStateFile::encode(state);
        if (!bytes.isEmpty())
            m_stateFile->writeNow(bytes);
    } else {
        // Encoding a long list takes a while: the writer does it off this thread.
        m_stateFile->writeLater(std::move(state));
    }
}

void Player::restore()
{
    if (demoMode())
        return; // neither read nor written, and no folder is made
    if (m_stateFilePath.isEmpty())
        m_stateFilePath = PlayerStateFile::defaultPath();
    m_stateFile = std::make_unique<PlayerStateFile>(m_stateFilePath);

    const std::optional<SavedPlayerState> saved = m_stateFile->read();
    if (!saved)
        return; // no file, undecodable, or inconsistent: start empty

    m_restoring = true;
    setQueue(saved->queue);
    setOrder(saved->order);
    setCursor(saved->cursor);
    setSource(saved->source);
    setUserQueue(saved->userQueue);
    setQueuedCurrent(saved->queued);
    m_restoredPosition = saved->position;
    setPosition(saved->position);
    // The restored item is loaded by the first play command, not now.
    m_needsLoad = current().has_value();
    updateNowPlaying();
    m_restoring = false;
}

void Player::waitForStateWrites()
{
    if (m_stateFile)
        m_stateFile->waitForWrites();
}

QCoro::Task<> Player::dropSavedState()
{
    QPointer<Player> self(this);
    co_await stop();
    if (!self)
        co_return;
    m_persistTimer.reset();
    waitForStateWrites();
    m_stateDropped = true;
}
