/*
 * Builds the JSON objects for tracks, album cards and playlist cards by joining catalogue data
 * with the ids of one service. The builders ask the catalogue for the service id, so internal keys
 * show up only inside artwork and audio addresses. Nothing is kept between calls; the state is
 * passed in for its catalogue and base addresses.
 */
#include "CatalogueJson.h"

#include "StandinState.h"

namespace CatalogueJson {

// One arg() call replaces both %2: key al01 at size 600 ends in /media/art/al01/600x600.png.
QString artworkUrl(const StandinState &state, const QString &key, int size)
{
    return state.baseUrl("backend") + QStringLiteral("/media/art/%1/%2x%2.png").arg(key).arg(size);
}

QString audioUrl(const StandinState &state, const QString &service, const QString &key)
{
    return state.baseUrl(service) + QStringLiteral("/media/audio/%1.wav").arg(key);
}

QString format(Provider provider)
{
    return provider == Provider::Deezer ? QStringLiteral("Deezer · extrait") : Providers::displayName(provider);
}

// The id joins service and track id without a kind, unlike source(), and albumId is the bare id.
// An album that is not found leaves its title and id empty. Deezer tracks report 30 seconds
// whatever the song's length, in step with the wording of format().
QJsonObject track(const StandinState &state, Provider provider, const CatalogueSong &song)
{
    const Catalogue &catalogue = state.catalogue();
    const CatalogueAlbum *album = catalogue.album(song.album);
    return QJsonObject{
        {"id", Providers::wire(provider) + ':' + catalogue.serviceId(provider, "track", song.key)},
        {"title", song.title},
        {"artist", song.artist},
        {"album", album ? album->title : QString()},
        {"albumId", album ? catalogue.serviceId(provider, "album", album->key) : QString()},
        {"format", format(provider)},
        {"duration", provider == Provider::Deezer ? 30.0 : song.duration},
        {"label", song.explicitContent ? QStringLiteral("Explicite") : QString()},
        {"cover", artworkUrl(state, song.album)},
    };
}

QJsonObject albumCard(const StandinState &state, Provider provider, const CatalogueAlbum &album)
{
    const QString id = state.catalogue().serviceId(provider, "album", album.key);
    return QJsonObject{
        {"source", source(provider, "album", id)},
        {"provider", Providers::wire(provider)},
        {"itemId", id},
        {"title", album.title},
        {"subtitle", album.artist},
        {"artworkUrl", artworkUrl(state, album.key)},
        {"trackCount", album.songs.size()},
    };
}

// An empty curator means the user's own playlist, and the subtitle says so.
QJsonObject playlistCard(const StandinState &state, Provider provider, const CataloguePlaylist &playlist)
{
    const QString id = state.catalogue().serviceId(provider, "playlist", playlist.key);
    return QJsonObject{
        {"source", source(provider, "playlist", id)},
        {"provider", Providers::wire(provider)},
        {"itemId", id},
        {"title", playlist.title},
        {"subtitle", playlist.curator.isEmpty() ? QStringLiteral("Ta playlist") : playlist.curator},
        {"artworkUrl", artworkUrl(state, playlist.key)},
        {"trackCount", playlist.songs.size()},
    };
}

QString source(Provider provider, const QString &kind, const QString &serviceId)
{
    return Providers::wire(provider) + ':' + kind + ':' + serviceId;
}

} // namespace CatalogueJson
