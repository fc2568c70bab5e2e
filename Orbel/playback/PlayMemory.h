#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

#include "playback/PlayerClock.h"

class Defaults;

// How recently each track was played, counted in plays rather than time:
// one running play counter and, per track id, the counter value just after
// its latest play (its stamp). It lives in the user defaults under
// "playMemory" and is written 2 s after the last recorded play. The weighted
// shuffle uses it to keep recently heard tracks back. Main thread only.
class PlayMemory {
public:
    static constexpr int capacity = 5000;
    static constexpr double saveDelay = 2.0;

    // The process-wide memory, loaded on first use.
    static PlayMemory &shared();

    // Loads what earlier runs stored in `store` under "playMemory"; a missing
    // or undecodable value starts an empty memory and is left as it is.
    explicit PlayMemory(Defaults &store, PlayerClock &clock = PlayerClock::system());
    ~PlayMemory();
    PlayMemory(const PlayMemory &) = delete;
    PlayMemory &operator=(const PlayMemory &) = delete;

    // Counts a play of `trackId` and restarts the delayed save.
    void record(const QString &trackId);
    // Plays recorded since the latest play of `trackId`: 0 for the track
    // recorded last; none when it has no entry.
    std::optional<qint64> age(const QString &trackId) const;

    qint64 count() const { return m_count; }
    int size() const { return int(m_last.size()); }
    bool savePending() const { return m_saving != nullptr; }

    // The stored form: {"count": n, "last": {id: stamp, ...}} as JSON text.
    QByteArray encode() const;

private:
    void save();

    Defaults &m_store;
    PlayerClock &m_clock;
    qint64 m_count = 0;
    QHash<QString, qint64> m_last;
    std::unique_ptr<PlayerClock::Timer> m_saving;
};
