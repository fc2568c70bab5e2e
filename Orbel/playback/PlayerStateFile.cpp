/*
 * Turns a player state into JSON and back, and writes it to disk on the calling thread or in the
 * background. Background saves share a single slot: a new snapshot replaces one still waiting, and
 * a lone pool job drains the slot until it finds it empty. Two mutexes order the work, the write
 * mutex always taken before the slot mutex, so a direct write and the background job cannot
 * interleave. Reading decodes the file and then checks the indices, giving no state if either step
 * fails.
 */
#include "playback/PlayerStateFile.h"

#include "core/DataFolders.h"
#include "core/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

QJsonObject SavedPlayerState::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("queue"), Json::encodeList(queue));
    QJsonArray orderArray;
    for (const int index : order)
        orderArray.append(index);
    object.insert(QStringLiteral("order"), orderArray);
    object.insert(QStringLiteral("cursor"), cursor);
    Json::insertOptional(object, QStringLiteral("source"), source);
    object.insert(QStringLiteral("userQueue"), Json::encodeList(userQueue));
    // The key is left out when no queued track is current, and fromJson reads it as optional.
    if (queued)
        object.insert(QStringLiteral("queued"), queued->toJson());
    object.insert(QStringLiteral("position"), position);
    object.insert(QStringLiteral("shuffle"), shuffle);
    object.insert(QStringLiteral("repeatOne"), repeatOne);
    return object;
}

namespace {

// Narrows a JSON number to int without wrapping: 4294967296 would become 0 in a plain cast and
// pass for a valid index, while -1 is rejected later by isUsable.
int toIndex(const QJsonValue &value, const QString &what)
{
    const qint64 number = Json::toInt64(value, what);
    // Out of int range can never be a valid index; keep it out of range.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return -1;
    return int(number);
}

} // namespace

SavedPlayerState SavedPlayerState::fromJson(const QJsonObject &object)
{
    SavedPlayerState state;
    state.queue = Json::requiredList<Track>(object, QStringLiteral("queue"));
    const QJsonArray orderArray = Json::requiredArray(object, QStringLiteral("order"));
    state.order.reserve(orderArray.size());
    for (qsizetype i = 0; i < orderArray.size(); ++i)
        state.order.append(toIndex(orderArray.at(i), QStringLiteral("order")));
    state.cursor = toIndex(object.value(QStringLiteral("cursor")), QStringLiteral("cursor"));
    state.source = Json::optionalString(object, QStringLiteral("source"));
    state.userQueue = Json::requiredList<Track>(object, QStringLiteral("userQueue"));
    if (const auto queued = Json::optionalObject(object, QStringLiteral("queued")))
        state.queued = Track::fromJson(*queued);
    state.position = Json::requiredDouble(object, QStringLiteral("position"));
    state.shuffle = Json::requiredBool(object, QStringLiteral("shuffle"));
    state.repeatOne = Json::requiredBool(object, QStringLiteral("repeatOne"));
    return state;
}

// An empty order fails as well, since no cursor is both at least 0 and below 0. With two tracks
// and the order 1, 0, the cursors 0 and 1 pass and 2 fails.
bool SavedPlayerState::isUsable() const
{
    if (queue.isEmpty())
        return false;
    for (const int index : order) {
        if (index < 0 || index >= queue.size())
            return false;
    }
    return cursor >= 0 && cursor < order.size();
}

// State shared with the background writer, which may outlive nothing: the
// destructor waits for it.
struct PlayerStateFile::Shared {
    QString path;
    std::mutex mutex;                 // guards pending, busy
    std::condition_variable idle;
    std::function<QByteArray()> pending; // makes the newest snapshot's bytes
    bool busy = false;                // a writer job is queued or running
    std::mutex writeMutex;            // one file write at a time
    std::atomic<int> writes = 0;
    // Declared last so that it is destroyed first: its destructor waits for the running job, which
    // still uses the mutexes above.
    QThreadPool pool;

    bool writeAtomically(const QByteArray &bytes)
    {
        // The folder may have gone since the last write (erasing this computer's data).
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(bytes) != bytes.size()) {
            // A short write must not be committed, or a truncated file would replace the good one.
            file.cancelWriting();
            return false;
        }
        if (!file.commit())
            return false;
        ++writes;
        return true;
    }

    void drain()
    {
        for (;;) {
            // Held from taking the snapshot until it is written, so writeNow cannot slip in
            // between and then be overwritten by older data. Each round releases it.
            std::unique_lock writing(writeMutex);
            std::function<QByteArray()> snapshot;
            {
                std::lock_guard lock(mutex);
                // Swapping with an empty function takes the snapshot and clears the slot in one
                // step.
                snapshot.swap(pending);
                if (!snapshot) {
                    // Cleared under the same lock that found the slot empty: a concurrent
                    // writeLater either leaves its snapshot in time for this loop or sees no
                    // writer and starts one.
                    busy = false;
                    idle.notify_all();
                    return;
                }
            }
            // Encoding runs without the slot mutex, so writeLater does not wait for it.
            const QByteArray bytes = snapshot();
            if (!bytes.isEmpty())
                writeAtomically(bytes); // a failure leaves the previous file whole
        }
    }
};

PlayerStateFile::PlayerStateFile(QString path)
    : m_path(std::move(path)), m_shared(std::make_shared<Shared>())
{
    m_shared->path = m_path;
    m_shared->pool.setMaxThreadCount(1);
    m_shared->pool.setThreadPriority(QThread::LowPriority);
    m_shared->pool.setExpiryTimeout(5000);
}

PlayerStateFile::~PlayerStateFile()
{
    waitForWrites();
}

QString PlayerStateFile::folder()
{
    return DataFolders::data();
}

QString PlayerStateFile::defaultPath()
{
    const QString folder = PlayerStateFile::folder();
    QDir().mkpath(folder);
    return folder + QStringLiteral("/player.json");
}

std::optional<SavedPlayerState> PlayerStateFile::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        SavedPlayerState state = SavedPlayerState::fromJson(Json::parseObject(file.readAll()));
        if (!state.isUsable())
            return std::nullopt;
        return state;
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// Waits for a background write in progress, then empties the slot. A job already queued finds
// nothing to write and goes idle.
bool PlayerStateFile::writeNow(const QByteArray &bytes)
{
    ++m_snapshots;
    std::lock_guard writing(m_shared->writeMutex);
    {
        // This snapshot is the newest: a pending older one must not follow it.
        std::lock_guard lock(m_shared->mutex);
        m_shared->pending = nullptr;
    }
    return m_shared->writeAtomically(bytes);
}

void PlayerStateFile::writeLater(QByteArray bytes)
{
    writeLater(std::function<QByteArray()>([bytes = std::move(bytes)] { return bytes; }));
}

void PlayerStateFile::writeLater(SavedPlayerState state)
{
    writeLater(std::function<QByteArray()>([state = std::move(state)] { return encode(state); }));
}

// If three snapshots arrive during one slow write, only the third is written after it.
void PlayerStateFile::writeLater(std::function<QByteArray()> snapshot)
{
    ++m_snapshots;
    std::lock_guard lock(m_shared->mutex);
    m_shared->pending = std::move(snapshot);
    if (m_shared->busy)
        return; // the running writer picks the newest snapshot up
    m_shared->busy = true;
    // The raw pointer stays valid because the destructor waits until no job is queued or running.
    m_shared->pool.start([shared = m_shared.get()] { shared->drain(); });
}

void PlayerStateFile::waitForWrites()
{
    std::unique_lock lock(m_shared->mutex);
    // Returns at once when no job is active; the condition also covers spurious wake-ups.
    m_shared->idle.wait(lock, [this] { return !m_shared->busy; });
}

int PlayerStateFile::writeCount() const
{
    return m_shared->writes;
}

QByteArray PlayerStateFile::encode(const SavedPlayerState &state)
{
    return QJsonDocument(state.toJson()).toJson(QJsonDocument::Compact);
}
