/*
 * Keeps a play counter and the counter value of each track's latest play, so that the difference
 * tells how many plays ago a track was heard. The constructor loads both from the store, record
 * changes them and starts a delayed save, and age reads them. Stored data is taken whole or not at
 * all.
 */
#include "playback/PlayMemory.h"

#include "core/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString storeKey = QStringLiteral("playMemory");

// A JSON number that is a whole 64-bit value, as the stored form requires.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number)))
        return std::nullopt;
    return value.toInteger();
}

} // namespace

PlayMemory &PlayMemory::shared()
{
    static PlayMemory memory(Defaults::standard());
    return memory;
}

PlayMemory::PlayMemory(Defaults &store, PlayerClock &clock)
    : m_store(store), m_clock(clock)
{
    // Stored as data: the UTF-8 bytes of the JSON text.
    const std::optional<QByteArray> stored = m_store.data(storeKey);
    if (!stored)
        return;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(*stored, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const auto count = wholeNumber(object.value(QStringLiteral("count")));
    const QJsonValue last = object.value(QStringLiteral("last"));
    if (!count || !last.isObject())
        return;
    QHash<QString, qint64> stamps;
    const QJsonObject lastObject = last.toObject();
    stamps.reserve(lastObject.size());
    for (auto it = lastObject.begin(); it != lastObject.end(); ++it) {
        const auto stamp = wholeNumber(it.value());
        if (!stamp)
            return; // one bad entry makes the whole value undecodable
        stamps.insert(it.key(), *stamp);
    }
    // The members are set only here, after every entry has been read, so an early return leaves
    // the memory empty rather than partly loaded.
    m_count = *count;
    m_last = std::move(stamps);
}

PlayMemory::~PlayMemory() = default;

void PlayMemory::record(const QString &trackId)
{
    // Counting first gives the new play the highest stamp.
    ++m_count;
    m_last.insert(trackId, m_count);
    // One entry is added at most, so removing the smallest stamp is enough to return to capacity.
    // The track just recorded holds the highest stamp and is not the one removed.
    if (m_last.size() > capacity) {
        auto oldest = m_last.begin();
        for (auto it = m_last.begin(); it != m_last.end(); ++it) {
            if (it.value() < oldest.value())
                oldest = it;
        }
        m_last.erase(oldest);
    }
    // A burst of plays is written once, saveDelay after the last of them.
    m_saving = m_clock.singleShot(saveDelay, [this] {
        m_saving.reset();
        save();
    });
}

std::optional<qint64> PlayMemory::age(const QString &trackId) const
{
    const auto it = m_last.constFind(trackId);
    if (it == m_last.cend())
        return std::nullopt;
    // With 12 plays counted and a stamp of 9, the age is 3.
    return m_count - it.value();
}

QByteArray PlayMemory::encode() const
{
    QJsonObject last;
    for (auto it = m_last.cbegin(); it != m_last.cend(); ++it)
        last.insert(it.key(), it.value());
    QJsonObject object;
    object.insert(QStringLiteral("count"), m_count);
    object.insert(QStringLiteral("last"), last);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void PlayMemory::save()
{
    m_store.setData(storeKey, encode());
}
