// The Deezer public API's artist and track paths, at the root of the port as on the real host:
// "/search/artist?q=&limit=", "/artist/<id>", "/artist/<id>/related?limit=", "/track/<id>".
// Unknown ids answer 200 with Deezer's {"error": {...}} body, as the real API does.

#include "routes/Routes.h"

#include "CatalogueJson.h"
#include "Service.h"
#include "StandinState.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Names and queries meet in this form, so both sides of a comparison must pass through it.
// Decomposition splits an accented letter into its base letter and a combining mark, the loop
// drops the mark, and simplified() trims and collapses spaces: " Beyoncé  Live" becomes "beyonce
// live".
QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toLower());
    return out.simplified();
}

// Returns nothing, so a handler can answer and leave in one statement, "return noData(response)".
void noData(httplib::Response &response)
{
    Reply::json(response, QJsonObject{{"error", QJsonObject{{"type", "DataException"}, {"message", "no data"}, {"code", 800}}}});
}

// Text that is no number, zero and negative values all take the fallback, and large values are cut
// to 100: "500" gives 100, "0" gives the fallback.
int limitParam(const httplib::Request &request, int fallback)
{
    bool ok = false;
    const int limit = Reply::param(request, "limit").toInt(&ok);
    return ok && limit > 0 ? std::min(limit, 100) : fallback;
}

// The wire format wants a JSON number, hence the conversion; an id that does not parse as a number
// would come out as 0.
qint64 artistId(const StandinState &state, const CatalogueArtist &artist)
{
    return state.catalogue().serviceId(Provider::Deezer, "artist", artist.key).toLongLong();
}

// The artist must be the catalogue's own element and not a copy, because the album count compares
// addresses. The count walks the whole album list again for each artist answered, and a joint
// album counts for each of its credited artists.
QJsonObject artistJson(const StandinState &state, const CatalogueArtist &artist)
{
    const qint64 id = artistId(state, artist);
    const QString base = state.baseUrl("deezer");
    int albums = 0;
    for (const CatalogueAlbum &album : state.catalogue().albums())
        albums += state.catalogue().creditedArtists(album.artist).contains(&artist) ? 1 : 0;
    return QJsonObject{
        {"id", id}, {"name", artist.name}, {"link", state.baseUrl("backend") + QStringLiteral("/web/artist/deezer/%1").arg(id)},
        {"picture", CatalogueJson::artworkUrl(state, artist.key, 120)},
        {"picture_small", CatalogueJson::artworkUrl(state, artist.key, 56)},
        {"picture_medium", CatalogueJson::artworkUrl(state, artist.key, 250)},
        {"picture_big", CatalogueJson::artworkUrl(state, artist.key, 500)},
        {"picture_xl", CatalogueJson::artworkUrl(state, artist.key, 1000)},
        {"nb_album", albums}, {"nb_fan", artist.fans}, {"radio", true},
        {"tracklist", base + QStringLiteral("/artist/%1/top?limit=50").arg(id)}, {"type", "artist"},
    };
}

// The way back from artistId(): service id to catalogue key to artist. Callers must test the
// result for null, which is how an unknown id shows.
const CatalogueArtist *artistWithId(const StandinState &state, const std::string &id)
{
    return state.catalogue().artistByKey(state.catalogue().keyFor(Provider::Deezer, "artist", QString::fromStdString(id)));
}

// Related artists: those sharing the most genres, then those credited together, then the rest;
// ties keep the catalogue's order.
QList<const CatalogueArtist *> related(const Catalogue &catalogue, const CatalogueArtist &artist)
{
    // Scores are keyed by address, which holds because the catalogue's artist list is only read
    // here. An artist with one shared genre and one song in common scores 10 + 5 = 15.
    QHash<const CatalogueArtist *, int> score;
    for (const CatalogueArtist &other : catalogue.artists()) {
        if (&other == &artist)
            continue;
        int s = 0;
        for (const QString &genre : other.genres)
            s += artist.genres.contains(genre) ? 10 : 0;
        // Inserted even when 0, so artists with nothing in common have an entry as well and still
        // end up in the list, at its end.
        score.insert(&other, s);
    }
    for (const CatalogueSong &song : catalogue.songs()) {
        const auto credited = catalogue.creditedArtists(song.artist);
        if (!credited.contains(&artist))
            continue;
        // Adds once per song, so two artists with three songs together gain 15.
        for (const CatalogueArtist *other : credited)
            if (other != &artist)
                score[other] += 5;
    }
    // The list is built from the catalogue and not from the hash, whose iteration order is
    // arbitrary; the stable sort then keeps catalogue order among equal scores.
    QList<const CatalogueArtist *> list;
    for (const CatalogueArtist &other : catalogue.artists())
        if (&other != &artist)
            list.append(&other);
    std::stable_sort(list.begin(), list.end(), [&](const CatalogueArtist *a, const CatalogueArtist *b) {
        return score.value(a) > score.value(b);
    });
    return list;
}

} // namespace

namespace Routes {

void deezer(Service &service)
{
    StandinState &state = service.state();

    // The handlers run long after this function has returned, so the state object they refer to
    // must live as long as the routes do.
    service.route("GET", "/search/artist", [&](const httplib::Request &request, httplib::Response &response) {
        const QString query = folded(Reply::param(request, "q"));
        QJsonArray data;
        // An empty string is contained in every name, so without this test a blank query would
        // return the first artists of the catalogue.
        if (!query.isEmpty()) {
            const int limit = limitParam(request, 25);
            // Exact names first, then names that contain the query.
            for (int pass = 0; pass < 2; ++pass)
                for (const CatalogueArtist &artist : state.catalogue().artists()) {
                    // The second pass leaves out exact matches, which the first has already added,
                    // so no artist appears twice. Both passes fill the same array and share one
                    // limit: with limit 1, an exact match leaves no room for partial ones.
                    const QString name = folded(artist.name);
                    if ((pass == 0 ? name == query : name != query && name.contains(query)) && data.size() < limit)
                        data.append(artistJson(state, artist));
                }
        }
        // The total counts the artists returned, after the limit, not all that matched.
        Reply::json(response, QJsonObject{{"data", data}, {"total", data.size()}});
    });

    service.route("GET", R"(/artist/(\d+))", [&](const httplib::Request &request, httplib::Response &response) {
        const CatalogueArtist *artist = artistWithId(state, request.matches[1]);
        if (!artist)
            return noData(response);
        Reply::json(response, artistJson(state, *artist));
    });

    service.route("GET", R"(/artist/(\d+)/related)", [&](const httplib::Request &request, httplib::Response &response) {
        const CatalogueArtist *artist = artistWithId(state, request.matches[1]);
        if (!artist)
            return noData(response);
        QJsonArray data;
        // The fallback here is 20, against 25 for the search.
        const int limit = limitParam(request, 20);
        for (const CatalogueArtist *other : related(state.catalogue(), *artist))
            if (data.size() < limit)
                data.append(artistJson(state, *other));
        Reply::json(response, QJsonObject{{"data", data}, {"total", data.size()}});
    });

    service.route("GET", R"(/track/(\d+))", [&](const httplib::Request &request, httplib::Response &response) {
        const Catalogue &catalogue = state.catalogue();
        // Two lookups, id to key and key to song; an id that leads to no song ends in the "no
        // data" answer below.
        const QString key = catalogue.keyFor(Provider::Deezer, "track", QString::fromStdString(request.matches[1]));
        const CatalogueSong *song = catalogue.song(key);
        if (!song)
            return noData(response);
        const CatalogueAlbum *album = catalogue.album(song->album);
        // Only the first credited artist is described in full. When the credit text matches no
        // catalogue artist, the answer carries that text as a bare name, without id or pictures.
        const auto credited = catalogue.creditedArtists(song->artist);
        Reply::json(response, QJsonObject{
            {"id", catalogue.serviceId(Provider::Deezer, "track", key).toLongLong()}, {"title", song->title},
            {"duration", int(song->duration)}, {"preview", CatalogueJson::audioUrl(state, "deezer", "dz-" + key)},
            {"artist", credited.isEmpty() ? QJsonObject{{"name", song->artist}} : artistJson(state, *credited.first())},
            {"album", QJsonObject{
                {"id", catalogue.serviceId(Provider::Deezer, "album", album->key).toLongLong()}, {"title", album->title},
                {"cover_medium", CatalogueJson::artworkUrl(state, album->key, 250)},
            }},
            {"type", "track"},
        });
    });
}

} // namespace Routes
