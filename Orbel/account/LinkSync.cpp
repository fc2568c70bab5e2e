/*
 * Follows a service's first sync by querying two tables of the hosted database. waitForSync polls
 * isSynced until a connection row carries a sync time or the limit runs out; totals reads library
 * rows page by page into a Tally, which counts kinds and distinct subtitles. Errors are caught
 * around each query, so a failed check reads as not synced yet and the polling goes on.
 */
#include "account/LinkSync.h"

#include "core/HostedClient.h"
#include "core/HostedQuery.h"
#include "core/Json.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace LinkSync {

Synced Synced::fromJson(const QJsonObject &object)
{
    return Synced{Json::optionalString(object, QStringLiteral("last_synced_at"))};
}

Row Row::fromJson(const QJsonObject &object)
{
    return Row{Json::requiredString(object, QStringLiteral("kind")),
               Json::optionalString(object, QStringLiteral("subtitle"))};
}

// Counts carry over from page to page, and a subtitle met again on a later page still counts once.
// The test for "track" takes in saved, top and recent tracks and leaves playlist subtitles out.
void Tally::add(const QList<Row> &page)
{
    for (const Row &row : page) {
        ++m_kinds[row.kind];
        // A credit naming several artists counts as one text: it is not split into names.
        if (row.subtitle && row.kind.contains(QStringLiteral("track")))
            m_credits.insert(*row.subtitle);
    }
}

Totals Tally::totals() const
{
    Totals totals;
    // The track kinds are not added together, since the first one present wins: 40 saved and 50
    // top tracks give 40. Artists still come from the credits of all track rows. A kind that was
    // not met gives 0.
    if (m_kinds.contains(QStringLiteral("saved_track")))
        totals.tracks = m_kinds.value(QStringLiteral("saved_track"));
    else if (m_kinds.contains(QStringLiteral("top_track")))
        totals.tracks = m_kinds.value(QStringLiteral("top_track"));
    else
        totals.tracks = m_kinds.value(QStringLiteral("recent_track"));
    totals.artists = int(m_credits.size());
    totals.playlists = m_kinds.value(QStringLiteral("playlist"));
    return totals;
}

std::chrono::milliseconds checkInterval(MusicProvider provider)
{
    return provider == MusicProvider::spotify ? std::chrono::seconds(3) : std::chrono::seconds(6);
}

QCoro::Task<bool> isSynced(MusicProvider provider)
{
    try {
        const HostedQuery query = hostedClient()
                                      .from(QStringLiteral("music_connections"))
                                      .select(QStringLiteral("last_synced_at"))
                                      .eq(QStringLiteral("provider"), providerId(provider));
        const QList<Synced> rows = co_await query.rows<Synced>();
        co_return !rows.isEmpty() && rows.first().lastSyncedAt.has_value();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> waitForSync(MusicProvider provider, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        if (co_await isSynced(provider))
            co_return;
        // The pause is cut to the time left: with 2 s to go and a 6 s interval it lasts 2 s, so
        // the wait does not overrun the limit by a whole interval.
        const auto wait = std::min<qint64>(checkInterval(provider).count(), std::max<qint64>(deadline.remainingTime(), 0));
        if (wait <= 0)
            break;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(wait));
        co_await timer;
    }
}

QCoro::Task<int> count(MusicProvider provider, QString kind)
{
    try {
        const HostedQuery query = hostedClient()
                                      .from(QStringLiteral("library_items"))
                                      .select(QStringLiteral("id"), HostedQuery::Count::exact, true)
                                      .eq(QStringLiteral("provider"), providerId(provider))
                                      .eq(QStringLiteral("kind"), kind);
        co_return int(co_await query.count());
    } catch (...) {
        co_return 0;
    }
}

QCoro::Task<Totals> totals(MusicProvider provider)
{
    Tally tally;
    for (int page = 0; page < maxPages; ++page) {
        // Declared outside the try so that a failed query leaves it empty, which the short-page
        // test below then takes as the end.
        QList<Row> rows;
        try {
            // Both ends of the range are included: page 2 asks for rows 2000 to 2999.
            const HostedQuery query = hostedClient()
                                          .from(QStringLiteral("library_items"))
                                          .select(QStringLiteral("kind, subtitle"))
                                          .eq(QStringLiteral("provider"), providerId(provider))
                                          .range(qint64(page) * pageSize, qint64(page) * pageSize + pageSize - 1);
            rows = co_await query.rows<Row>();
        } catch (...) {
            // A failed page ends the reading; earlier pages still count.
        }
        tally.add(rows);
        // A page that is not full is the last. 2500 rows take three pages, while exactly 1000 take
        // a second, empty one. Reading stops at maxPages, so at most 10000 rows are counted.
        if (rows.size() < pageSize)
            break;
    }
    co_return tally.totals();
}

} // namespace LinkSync
