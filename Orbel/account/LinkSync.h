#pragma once

#include "core/MusicProvider.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

// The reads that follow a service's first sync in the hosted database. They hold no state and
// never throw: a failed read is a neutral answer (false, 0, or an empty page).
namespace LinkSync {

struct Totals
{
    int tracks = 0;
    int artists = 0;
    int playlists = 0;
    friend bool operator==(const Totals &, const Totals &) = default;
};

// A "music_connections" row as read here: only whether "last_synced_at" is there counts.
struct Synced
{
    std::optional<QString> lastSyncedAt;
    static Synced fromJson(const QJsonObject &object);   // throws DecodeError
};

// A "library_items" row as read for the totals.
struct Row
{
    QString kind;
    std::optional<QString> subtitle;
    static Row fromJson(const QJsonObject &object);   // throws DecodeError
};

// Adds up pages of rows into totals.
class Tally
{
public:
    void add(const QList<Row> &page);
    Totals totals() const;

private:
    QHash<QString, int> m_kinds;
    QSet<QString> m_credits;
};

constexpr int pageSize = 1000;
constexpr int maxPages = 10;
constexpr std::chrono::seconds waitLimit{240};

// Time between checks while waiting: 3 s for Spotify, 6 s for the others.
std::chrono::milliseconds checkInterval(MusicProvider provider);

QCoro::Task<bool> isSynced(MusicProvider provider);
// Returns once isSynced answered true, or once `limit` has passed (checked after each answer).
QCoro::Task<> waitForSync(MusicProvider provider, std::chrono::milliseconds limit = waitLimit);
QCoro::Task<int> count(MusicProvider provider, QString kind);
QCoro::Task<Totals> totals(MusicProvider provider);

} // namespace LinkSync
