/*
 * Converts the backend's catalogue answers (charts, search results and artist pages) between JSON
 * and value types. Decoding goes field by field through the Json helpers, which separate required
 * fields from optional ones, and nested lists are decoded by their element type. Genre and Explore
 * can also be written back to JSON under the same keys. An artist's releases can be turned into
 * the library cards that the charts and search results already use.
 */
#include "core/Catalog.h"

#include "core/Json.h"
#include "core/ValueHash.h"

Genre Genre::fromJson(const QJsonObject &object)
{
    // The values are positional and both are strings, so swapping them would still compile.
    return Genre{Json::requiredString(object, QStringLiteral("id")), Json::requiredString(object, QStringLiteral("name"))};
}

QJsonObject Genre::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

size_t qHash(const Genre &genre, size_t seed) noexcept
{
    return ValueHash::of(seed, genre.id, genre.name);
}

Explore Explore::fromJson(const QJsonObject &object)
{
    // An answer that carries an error must still hold the genre, track, album and playlist lists,
    // because these are required whether or not "error" is present.
    Explore explore;
    explore.provider = requiredProvider(object, QStringLiteral("provider"));
    explore.serviceLabel = Json::requiredString(object, QStringLiteral("serviceLabel"));
    explore.previewsOnly = Json::requiredBool(object, QStringLiteral("previewsOnly"));
    explore.genres = Json::requiredList<Genre>(object, QStringLiteral("genres"));
    explore.genre = Json::optionalString(object, QStringLiteral("genre"));
    explore.tracks = Json::requiredList<Track>(object, QStringLiteral("tracks"));
    explore.albums = Json::requiredList<LibraryCard>(object, QStringLiteral("albums"));
    explore.playlists = Json::requiredList<LibraryCard>(object, QStringLiteral("playlists"));
    explore.error = Json::optionalString(object, QStringLiteral("error"));
    return explore;
}

QJsonObject Explore::toJson() const
{
    // The keys mirror those of fromJson, so a stored object can be read back; a key renamed on one
    // side must be renamed on the other. The two optional fields are added separately, and the
    // order of insertion does not matter because QJsonObject keeps its keys sorted.
    QJsonObject object{
        {QStringLiteral("provider"), providerToJson(provider)},
        {QStringLiteral("serviceLabel"), serviceLabel},
        {QStringLiteral("previewsOnly"), previewsOnly},
        {QStringLiteral("genres"), Json::encodeList(genres)},
    };
    Json::insertOptional(object, QStringLiteral("genre"), genre);
    object.insert(QStringLiteral("tracks"), Json::encodeList(tracks));
    object.insert(QStringLiteral("albums"), Json::encodeList(albums));
    object.insert(QStringLiteral("playlists"), Json::encodeList(playlists));
    Json::insertOptional(object, QStringLiteral("error"), error);
    return object;
}

CatalogResults CatalogResults::fromJson(const QJsonObject &object)
{
    CatalogResults results;
    results.provider = requiredProvider(object, QStringLiteral("provider"));
    results.serviceLabel = Json::requiredString(object, QStringLiteral("serviceLabel"));
    results.previewsOnly = Json::requiredBool(object, QStringLiteral("previewsOnly"));
    const QJsonArray services = Json::requiredArray(object, QStringLiteral("services"));
    results.services.reserve(services.size());
    // The services are bare provider values rather than objects with a fromJson of their own, so
    // they are decoded by hand. The index goes into the label, "services[2]" for the third, to
    // tell which element is meant. Order and duplicates are kept as received.
    for (qsizetype i = 0; i < services.size(); ++i)
        results.services.append(providerFromJson(services.at(i), QStringLiteral("services[%1]").arg(i)));
    results.tracks = Json::requiredList<Track>(object, QStringLiteral("tracks"));
    results.albums = Json::requiredList<LibraryCard>(object, QStringLiteral("albums"));
    results.playlists = Json::requiredList<LibraryCard>(object, QStringLiteral("playlists"));
    results.relaxed = Json::optionalString(object, QStringLiteral("relaxed"));
    results.error = Json::optionalString(object, QStringLiteral("error"));
    return results;
}

ArtistRelease ArtistRelease::fromJson(const QJsonObject &object)
{
    // The year and the date are independent optional texts: neither is derived from the other, so
    // a release may have a date and no year to show.
    ArtistRelease release;
    release.id = Json::requiredString(object, QStringLiteral("id"));
    release.title = Json::requiredString(object, QStringLiteral("title"));
    release.year = Json::optionalString(object, QStringLiteral("year"));
    release.date = Json::optionalString(object, QStringLiteral("date"));
    release.artworkUrl = Json::optionalString(object, QStringLiteral("artworkUrl"));
    release.trackCount = Json::optionalInt64(object, QStringLiteral("trackCount"));
    release.single = Json::requiredBool(object, QStringLiteral("single"));
    return release;
}

LibraryCard ArtistRelease::card(MusicProvider provider, const std::optional<QString> &detail) const
{
    // Collecting the parts first puts the separator only between two of them: "2019" and "Live"
    // give "2019 · Live", "2019" alone stays "2019", and neither gives an empty subtitle. Pass
    // nullopt for no detail, as a present but empty one still brings its separator.
    QStringList parts;
    if (year)
        parts.append(*year);
    if (detail)
        parts.append(*detail);
    LibraryCard card;
    // The provider comes from the caller because a release does not store one. The kind is "album"
    // for singles too.
    card.source = LibraryCard::makeSource(provider, QStringLiteral("album"), id);
    card.provider = provider;
    card.itemId = id;
    card.title = title;
    card.subtitle = parts.join(QStringLiteral(" · "));
    card.artworkUrl = artworkUrl;
    card.trackCount = trackCount;
    return card;
}

size_t qHash(const ArtistRelease &release, size_t seed) noexcept
{
    // Covers all the fields that fromJson reads. Releases that compare equal must agree on these,
    // or hash containers would miss them.
    return ValueHash::of(seed, release.id, release.title, release.year, release.date, release.artworkUrl,
                         release.trackCount, release.single);
}

ArtistPage ArtistPage::fromJson(const QJsonObject &object)
{
    // The provider is given once for the whole page, so it has to be passed on when a release is
    // made into a card. The picture, fan count, links and text about the artist may be absent, but
    // the genres, top tracks and releases must be present as lists.
    ArtistPage page;
    page.provider = requiredProvider(object, QStringLiteral("provider"));
    page.serviceLabel = Json::requiredString(object, QStringLiteral("serviceLabel"));
    page.name = Json::requiredString(object, QStringLiteral("name"));
    page.imageUrl = Json::optionalString(object, QStringLiteral("imageUrl"));
    page.genres = Json::requiredStringList(object, QStringLiteral("genres"));
    page.fans = Json::optionalInt64(object, QStringLiteral("fans"));
    page.url = Json::optionalString(object, QStringLiteral("url"));
    page.about = Json::optionalString(object, QStringLiteral("about"));
    page.aboutUrl = Json::optionalString(object, QStringLiteral("aboutUrl"));
    page.topTracks = Json::requiredList<Track>(object, QStringLiteral("topTracks"));
    page.releases = Json::requiredList<ArtistRelease>(object, QStringLiteral("releases"));
    return page;
}
