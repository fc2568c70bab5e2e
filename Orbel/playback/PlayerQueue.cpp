// The user's own queue, jumps within the play order, and stations: one
// track that grows into a list of tracks by related artists.

#include "playback/Player.h"

#include "playback/WeightedShuffle.h"

namespace {

const QString aloneSource = QStringLiteral("queue");
constexpr int stationSize = 15;

QCoro::Task<> prepareEngine(std::shared_ptr<PlaybackEngine> engine, Around around)
{
    co_await engine->prepare(std::move(around));
}

} // namespace

QCoro::Task<> Player::addToQueue(Track track)
{
    co_await enqueue(std::move(track), false);
}

QCoro::Task<> Player::playNext(Track track)
{
    co_await enqueue(std::move(track), true);
}

QCoro::Task<> Player::enqueue(Track track, bool first)
{
    if (!hasCurrent()) {
        // Nothing plays: the track plays at once, alone.
        QList<Track> alone;
        alone.append(std::move(track));
        co_await play(aloneSource, std::move(alone), 0, false);
        co_return;
    }
    QList<Track> queued = m_userQueue;
    if (first)
        queued.prepend(std::move(track));
    else
        queued.append(std::move(track));
    setUserQueue(std::move(queued));
    schedulePersist();
    co_await prepareNeighbours();
}

QCoro::Task<> Player::playFromUserQueue(int index)
{
    if (index < 0 || index >= m_userQueue.size())
        co_return;
    QList<Track> queued = m_userQueue;
    setQueuedCurrent(queued.at(index));
    queued.remove(0, index + 1);
    setUserQueue(std::move(queued));
    // The cursor stays: after the rest of the user queue, the play order goes on.
    co_await loadCurrent(0);
}

QCoro::Task<> Player::jump(int offset)
{
    const qint64 target = qint64(m_cursor) + offset;
    if (target < 0 || target >= m_order.size())
        co_return; // never wraps
    setQueuedCurrent(std::nullopt);
    setCursor(int(target));
    co_await loadCurrent(0);
}

QCoro::Task<bool> Player::startStation(Track seed)
{
    QPointer<Player> self(this);
    const auto provider = providerOfTrackId(seed.id);
    if (!provider)
        co_return false;
    const QString station = QStringLiteral("station:") + seed.id;

    if (m_source != station) {
        QList<Track> alone;
        alone.append(seed);
        co_await play(station, std::move(alone), 0, false);
        if (!self)
            co_return false;
    }

    QList<Track> found;
    try {
        QList<Track> seeds;
        seeds.append(seed);
        found = co_await m_similar(std::move(seeds), *provider, stationSize, QList<Track>());
    } catch (...) {
        found.clear(); // the lookup reports nothing: finding nothing is the answer
    }
    if (!self)
        co_return !found.isEmpty();

    // Added only while the station still plays; dropped when the user moved on.
    if (m_source == station && !found.isEmpty()) {
        const int first = int(m_queue.size());
        QList<Track> queue = m_queue;
        queue.append(found);
        QList<int> added;
        added.reserve(found.size());
        for (int i = first; i < queue.size(); ++i)
            added.append(i);
        if (m_shuffle)
            added = WeightedShuffle::uniform(std::move(added), *m_random);
        QList<int> order = m_order;
        order.append(added);
        setQueue(std::move(queue));
        setOrder(std::move(order));
        schedulePersist();
        co_await prepareNeighbours();
    }
    co_return !found.isEmpty();
}

void Player::clearUserQueue()
{
    setUserQueue({});
    schedulePersist();
    prepareNeighbours();
}

QCoro::Task<> Player::prepareNeighbours()
{
    if (m_needsLoad)
        co_return; // no engine has the restored item yet
    const auto track = current();
    if (!track)
        co_return;
    const auto engine = engineFor(*track);
    if (!engine)
        co_return;
    const Around around = computeAround();
    if (around == m_around)
        co_return;
    m_around = around;
    co_await prepareEngine(engine, around);
}
