#pragma once

// Rows of the hosted database, decoded from PostgREST answers (snake-case column names).
// They are read only: nothing here is ever encoded.

#include "core/MusicProvider.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A row of "profiles".
struct ProfileRow
{
    std::optional<MusicProvider> preferredProvider;
    std::optional<QString> displayName;

    static ProfileRow fromJson(const QJsonObject &object);   // throws DecodeError
    friend bool operator==(const ProfileRow &, const ProfileRow &) = default;
};

// A row of "music_connections".
struct ConnectionRow
{
    MusicProvider provider = MusicProvider::spotify;
    std::optional<QString> displayName;
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QString> syncError;

    static ConnectionRow fromJson(const QJsonObject &object);   // throws DecodeError
    friend bool operator==(const ConnectionRow &, const ConnectionRow &) = default;
};

// A row of "library_items".
struct LibraryItemRow
{
    MusicProvider provider = MusicProvider::spotify;
    QString kind;   // "top_track", "saved_track", "recent_track", "playlist" or "album"
    QString providerItemId;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> album;
    std::optional<QString> artworkUrl;
    std::optional<qint64> trackCount;
    std::optional<qint64> durationMs;

    static LibraryItemRow fromJson(const QJsonObject &object);   // throws DecodeError
    friend bool operator==(const LibraryItemRow &, const LibraryItemRow &) = default;
};

// A row of "pinned_playlists".
struct PinRow
{
    QString source;

    static PinRow fromJson(const QJsonObject &object);   // throws DecodeError
    friend bool operator==(const PinRow &, const PinRow &) = default;
};

// The database's timestamp text ("2024-05-01T10:00:00.123456+00:00", also with a space for the
// "T" or a bare "+00" offset) as a point in time; throws DecodeError when it is none.
QDateTime parseHostedTimestamp(const QString &text);
