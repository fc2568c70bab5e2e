/*
 * Keeps the queue and the index of its current entry, -1 when there is none. Changes that make
 * another entry current, or none, go through setCurrentIndex, which calls the subclass's hook and
 * then emits the signal.
 */
#include "musickit/MusicKitPlayer.h"

#include <algorithm>
#include <atomic>

MusicKitQueueEntry MusicKitQueueEntry::of(const MusicKitSong &song)
{
    // Ids start at 1, so a default-made entry's 0 matches none of them; the atomic keeps them
    // unique across threads.
    static std::atomic<quint64> counter{0};
    return {++counter, song.id, song};
}

MusicKitQueueEntry MusicKitQueueEntry::ofOtherItem(const QString &itemID)
{
    // Goes through of() only to draw a fresh id; the empty song is dropped again below.
    MusicKitQueueEntry entry = of(MusicKitSong{});
    entry.itemID = itemID;
    entry.song.reset();
    return entry;
}

std::optional<MusicKitQueueEntry> MusicKitPlayer::currentEntry() const
{
    if (m_current < 0 || m_current >= m_entries.size())
        return std::nullopt;
    return m_entries.at(m_current);
}

std::optional<QString> MusicKitPlayer::currentSongID() const
{
    const auto entry = currentEntry();
    if (!entry || !entry->song)
        return std::nullopt;
    return entry->song->id;
}

void MusicKitPlayer::setQueue(const QList<MusicKitSong> &songs, const QString &startingAt)
{
    m_entries.clear();
    int start = songs.isEmpty() ? -1 : 0;
    for (const auto &song : songs)
        m_entries.append(MusicKitQueueEntry::of(song));
    for (int i = 0; i < songs.size(); ++i) {
        if (songs.at(i).id == startingAt) {
            start = i;
            break;
        }
    }
    // Forced, because index 0 of the new queue is another entry than index 0 of the old one.
    setCurrentIndex(start, true);
}

void MusicKitPlayer::setEntries(const QList<MusicKitQueueEntry> &entries, int current)
{
    m_entries = entries;
    setCurrentIndex(current >= 0 && current < m_entries.size() ? current : -1, true);
}

void MusicKitPlayer::replaceEntries(int from, int to, const QList<MusicKitQueueEntry> &entries)
{
    from = std::clamp(from, 0, int(m_entries.size()));
    to = std::clamp(to, from, int(m_entries.size()));
    const auto current = currentEntry();
    m_entries.remove(from, to - from);
    for (int i = 0; i < entries.size(); ++i)
        m_entries.insert(from + i, entries.at(i));
    int index = -1;
    if (current) {
        // An entry before the range keeps its index; one behind it shifts by the change in length.
        // With 4 current, replacing [1, 3) by three entries gives 4 + 3 - 2 = 5. No signal is
        // emitted, as the entry is still the same.
        if (m_current < from)
            index = m_current;
        else if (m_current >= to)
            index = m_current + int(entries.size()) - (to - from);
    }
    m_current = index;
    // The current entry was replaced. m_current is already -1 here, so only force gets the change
    // announced.
    if (current && index < 0)
        setCurrentIndex(-1, true);
}

bool MusicKitPlayer::advance()
{
    if (m_current < 0 || m_current + 1 >= m_entries.size())
        return false;
    setCurrentIndex(m_current + 1, true);
    return true;
}

void MusicKitPlayer::setCurrentIndex(int index, bool force)
{
    if (index == m_current && !force)
        return;
    m_current = index;
    // The hook runs first, so listeners to the signal find the subclass already switched to the
    // new entry.
    currentEntryDidChange();
    emit currentEntryChanged();
}
