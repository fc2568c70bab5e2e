/*
 * Decodes the JSON objects of table answers into typed rows, and timestamp text into UTC times.
 * Each fromJson reads columns by their database names; a required column that cannot be read fails
 * the whole row, while optional ones fill std::optional fields. The connection row hands its sync
 * time to parseHostedTimestamp, which checks the text's shape first and then its ranges.
 */
#include "core/HostedRows.h"

#include "core/Json.h"

#include <QRegularExpression>

ProfileRow ProfileRow::fromJson(const QJsonObject &object)
{
    ProfileRow row;
    row.preferredProvider = optionalProvider(object, QStringLiteral("preferred_provider"));
    row.displayName = Json::optionalString(object, QStringLiteral("display_name"));
    return row;
}

ConnectionRow ConnectionRow::fromJson(const QJsonObject &object)
{
    ConnectionRow row;
    row.provider = requiredProvider(object, QStringLiteral("provider"));
    row.displayName = Json::optionalString(object, QStringLiteral("display_name"));
    // Without a stamp the field stays empty, but a malformed one throws and the row is not
    // returned.
    if (const auto stamp = Json::optionalString(object, QStringLiteral("last_synced_at")))
        row.lastSyncedAt = parseHostedTimestamp(*stamp);
    row.syncError = Json::optionalString(object, QStringLiteral("sync_error"));
    return row;
}

LibraryItemRow LibraryItemRow::fromJson(const QJsonObject &object)
{
    LibraryItemRow row;
    row.provider = requiredProvider(object, QStringLiteral("provider"));
    row.kind = Json::requiredString(object, QStringLiteral("kind"));
    row.providerItemId = Json::requiredString(object, QStringLiteral("provider_item_id"));
    row.title = Json::requiredString(object, QStringLiteral("title"));
    row.subtitle = Json::optionalString(object, QStringLiteral("subtitle"));
    row.album = Json::optionalString(object, QStringLiteral("album"));
    row.artworkUrl = Json::optionalString(object, QStringLiteral("artwork_url"));
    row.trackCount = Json::optionalInt64(object, QStringLiteral("track_count"));
    row.durationMs = Json::optionalInt64(object, QStringLiteral("duration_ms"));
    return row;
}

PinRow PinRow::fromJson(const QJsonObject &object)
{
    return PinRow{Json::requiredString(object, QStringLiteral("source"))};
}

QDateTime parseHostedTimestamp(const QString &text)
{
    // Postgres writes "YYYY-MM-DD[T ]hh:mm:ss[.ffffff][Z|±hh[:mm]]"; a time without an offset
    // is UTC (timestamp columns without time zone).
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw DecodeError(QLatin1String("not a timestamp: \"") + text + QLatin1Char('"'));
    // The pattern checks digits only, so month 13 or hour 24 still gets here; the isValid checks
    // below reject them.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    int milliseconds = 0;
    // Padding on the right keeps the place value: ".5" becomes "500", so 500 ms, not 5. Longer
    // fractions are cut, not rounded: ".123456" gives 123 ms.
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
        milliseconds = (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    if (!date.isValid() || !time.isValid())
        throw DecodeError(QLatin1String("not a timestamp: \"") + text + QLatin1Char('"'));
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (!zone.isEmpty() && zone != QLatin1String("Z")) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        // Without the colon, "+05:30" and "+0530" both read as "0530", and a bare "+05" leaves the
        // minutes at 0.
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            throw DecodeError(QLatin1String("not a timestamp: \"") + text + QLatin1Char('"'));
        // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds, and "-08" gives -28800.
        offsetSeconds = sign * (hours * 3600 + minutes * 60);
    }
    // The fields are local to the offset, so toUTC subtracts it: 10:00:00+05:30 comes back as
    // 04:30:00 UTC.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}
