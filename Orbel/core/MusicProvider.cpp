/*
 * Maps each provider to its wire value and display name, and finds providers again in JSON fields
 * and track ids. The wire value from providerId is the base: parsing, JSON, track ids and hashing
 * go through it. Reading back ends in providerFromId, where the JSON readers turn a failed match
 * into a DecodeError and providerOfTrackId passes on the empty result.
 */
#include "core/MusicProvider.h"

#include "core/Json.h"

#include <QHashFunctions>

QString providerId(MusicProvider provider)
{
    // There is no default case, so a compiler can warn when an enumerator is added without its
    // text here.
    switch (provider) {
    case MusicProvider::spotify:
        return QStringLiteral("spotify");
    case MusicProvider::appleMusic:
        return QStringLiteral("apple_music");
    case MusicProvider::deezer:
        return QStringLiteral("deezer");
    }
    Q_UNREACHABLE();
}

QString providerName(MusicProvider provider)
{
    switch (provider) {
    case MusicProvider::spotify:
        return QStringLiteral("Spotify");
    case MusicProvider::appleMusic:
        return QStringLiteral("Apple Music");
    case MusicProvider::deezer:
        return QStringLiteral("Deezer");
    }
    Q_UNREACHABLE();
}

std::optional<MusicProvider> providerFromId(const QString &id)
{
    // Compares with what providerId writes, so both directions share one table.
    for (MusicProvider provider : allProviders()) {
        if (id == providerId(provider))
            return provider;
    }
    return std::nullopt;
}

const QList<MusicProvider> &allProviders()
{
    // providerFromId searches this list: a provider left out here could be written but not read
    // back.
    static const QList<MusicProvider> providers{MusicProvider::spotify, MusicProvider::appleMusic, MusicProvider::deezer};
    return providers;
}

QJsonValue providerToJson(MusicProvider provider)
{
    return providerId(provider);
}

MusicProvider providerFromJson(const QJsonValue &value, const QString &what)
{
    const QString text = Json::toString(value, what);
    if (const auto provider = providerFromId(text))
        return *provider;
    throw DecodeError(what + QLatin1String(": unknown provider \"") + text + QLatin1Char('"'));
}

MusicProvider requiredProvider(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key yields Undefined and a stored null yields Null, so each gets its own error.
    if (value.isUndefined())
        throw DecodeError(key + QLatin1String(": missing"));
    if (value.isNull())
        throw DecodeError(key + QLatin1String(": null"));
    return providerFromJson(value, key);
}

std::optional<MusicProvider> optionalProvider(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return providerFromJson(value, key);
}

std::optional<MusicProvider> providerOfTrackId(const QString &trackId)
{
    const qsizetype colon = trackId.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    // "deezer:12:3" is looked up as "deezer"; ":12" leaves an empty prefix, which matches no
    // provider.
    return providerFromId(trackId.left(colon));
}

QString serviceIdOfTrackId(const QString &trackId)
{
    const qsizetype colon = trackId.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    // "deezer:12:3" gives "12:3", and "deezer:" gives an empty id just as a missing colon does.
    return trackId.mid(colon + 1);
}

QString makeTrackId(MusicProvider provider, const QString &serviceId)
{
    return providerId(provider) + QLatin1Char(':') + serviceId;
}

size_t qHash(MusicProvider provider, size_t seed) noexcept
{
    return qHash(providerId(provider), seed);
}
