/*
 * Converts a track to and from JSON and hashes it. Reading and writing use the same key names, so
 * a key changed in one must change in the other. The cover alone is optional and goes through its
 * own helpers.
 */
#include "core/Track.h"

#include "core/Json.h"
#include "core/ValueHash.h"

Track Track::fromJson(const QJsonObject &object)
{
    // Filled locally and returned only at the end, so a missing required field throws before the
    // caller gets a half-read track.
    Track track;
    track.id = Json::requiredString(object, QStringLiteral("id"));
    track.title = Json::requiredString(object, QStringLiteral("title"));
    track.artist = Json::requiredString(object, QStringLiteral("artist"));
    track.album = Json::requiredString(object, QStringLiteral("album"));
    track.albumId = Json::requiredString(object, QStringLiteral("albumId"));
    track.format = Json::requiredString(object, QStringLiteral("format"));
    track.duration = Json::requiredDouble(object, QStringLiteral("duration"));
    track.label = Json::requiredString(object, QStringLiteral("label"));
    track.cover = Json::optionalString(object, QStringLiteral("cover"));
    return track;
}

QJsonObject Track::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("artist"), artist},
        {QStringLiteral("album"), album},
        {QStringLiteral("albumId"), albumId},
        {QStringLiteral("format"), format},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("label"), label},
    };
    Json::insertOptional(object, QStringLiteral("cover"), cover);
    return object;
}

// QML reads a plain string, so an id without a known provider gives an empty one.
QString Track::providerIdText() const
{
    const auto p = provider();
    return p ? providerId(*p) : QString();
}

// Takes in the same fields that equality compares, so equal tracks hash alike. A field left out
// would only cause more collisions; one that equality ignored would break lookups.
size_t qHash(const Track &track, size_t seed) noexcept
{
    return ValueHash::of(seed, track.id, track.title, track.artist, track.album, track.albumId, track.format,
                         track.duration, track.label, track.cover);
}
