/*
 * Carries a library card between its JSON form and memory, and builds, tests and hashes it.
 * fromJson and toJson use the same seven keys, so a new field has to go into both. makeSource puts
 * the kind between two colons, and isPlaylist finds it again by those colons.
 */
#include "core/LibraryCard.h"

#include "core/Json.h"
#include "core/ValueHash.h"

LibraryCard LibraryCard::fromJson(const QJsonObject &object)
{
    LibraryCard card;
    // Taken as it stands, not rebuilt from the provider and item id.
    card.source = Json::requiredString(object, QStringLiteral("source"));
    card.provider = requiredProvider(object, QStringLiteral("provider"));
    card.itemId = Json::requiredString(object, QStringLiteral("itemId"));
    card.title = Json::requiredString(object, QStringLiteral("title"));
    card.subtitle = Json::requiredString(object, QStringLiteral("subtitle"));
    card.artworkUrl = Json::optionalString(object, QStringLiteral("artworkUrl"));
    card.trackCount = Json::optionalInt64(object, QStringLiteral("trackCount"));
    return card;
}

QJsonObject LibraryCard::toJson() const
{
    QJsonObject object{
        {QStringLiteral("source"), source},
        {QStringLiteral("provider"), providerToJson(provider)},
        {QStringLiteral("itemId"), itemId},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},
    };
    Json::insertOptional(object, QStringLiteral("artworkUrl"), artworkUrl);
    Json::insertOptional(object, QStringLiteral("trackCount"), trackCount);
    return object;
}

QString LibraryCard::makeSource(MusicProvider provider, const QString &kind, const QString &itemId)
{
    return providerId(provider) + QLatin1Char(':') + kind + QLatin1Char(':') + itemId;
}

bool LibraryCard::isPlaylist() const
{
    // The search covers the whole source: "spotify:playlist:42" matches, while "spotify:album:42"
    // and an empty source count as albums.
    return source.contains(QLatin1String(":playlist:"));
}

size_t qHash(const LibraryCard &card, size_t seed) noexcept
{
    // The same fields that equality compares, so equal cards hash alike.
    return ValueHash::of(seed, card.source, card.provider, card.itemId, card.title, card.subtitle, card.artworkUrl,
                         card.trackCount);
}
