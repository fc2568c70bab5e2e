#pragma once

#include "musickit/MusicKitTypes.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

// The application's music player: a queue of entries with a current one,
// its playback time and status. The queue is kept here; subclasses play the
// current entry. At the end of an entry the player moves to the next one by
// itself.
class MusicKitPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MusicKitPlayer(QObject *parent = nullptr) : QObject(parent) {}

    const QList<MusicKitQueueEntry> &entries() const { return m_entries; }
    std::optional<MusicKitQueueEntry> currentEntry() const;
    // The song id of the current entry; absent without one, or when it is no song.
    std::optional<QString> currentSongID() const;

    // A new queue of `songs` whose current entry is the first song with the id
    // `startingAt` (the first song when none has it).
    void setQueue(const QList<MusicKitSong> &songs, const QString &startingAt);
    // A new queue of these entries; `current` out of range leaves none current.
    void setEntries(const QList<MusicKitQueueEntry> &entries, int current);
    // Replaces entries [from, to) with `entries`. The current entry, when it
    // lies outside the range, stays current.
    void replaceEntries(int from, int to, const QList<MusicKitQueueEntry> &entries);

    // Loads the current entry; fails when it cannot be played.
    virtual QCoro::Task<> prepareToPlay() = 0;
    virtual QCoro::Task<> play() = 0;
    virtual void pause() = 0;
    virtual double playbackTime() const = 0;
    virtual void setPlaybackTime(double seconds) = 0;
    virtual MusicPlaybackStatus playbackStatus() const = 0;
    // How long the current entry's audio lasts, in seconds, once the player knows: a preview ends
    // well before its song does. Absent until then.
    virtual std::optional<double> playableDuration() const { return std::nullopt; }

signals:
    void currentEntryChanged();
    void playbackStatusChanged();

protected:
    // The current entry is another one (or none): load it.
    virtual void currentEntryDidChange() {}
    // Moves to the entry after the current one; false at the end of the queue.
    bool advance();

private:
    void setCurrentIndex(int index, bool force);

    QList<MusicKitQueueEntry> m_entries;
    int m_current = -1;
};
