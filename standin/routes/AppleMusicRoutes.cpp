// The Apple Music catalogue as our MusicKit layer reads it, in the shape of the Apple Music API.
// The developer token is the one the backend's "/api/connections/apple-music/token" hands out.
// Catalogue reads may come without one (the layer plays previews of public catalogue songs), but a
// request that does carry "Authorization" must carry a valid token, or it is answered 401.
//
//   GET /v1/me/token   (Authorization: Bearer <developer token>, required)
//       200 {"musicUserToken": "<token>"}: the user token that the Apple Music link then sends to
//       the backend's "/api/connections/apple-music"
//
//   GET /v1/catalog/<storefront>/songs/<id>
//       200 {"data": [Song]}  or 404 {"errors": [{"status": "404", "code": "40400", ...}]}
//   GET /v1/catalog/<storefront>/songs?ids=<id>,<id>...
//       200 {"data": [Song, ...]}   (unknown ids are left out; no ids: 400)
//   GET /v1/catalog/<storefront>/search?term=<text>&types=songs&limit=<n>
//       200 {"results": {"songs": {"data": [Song, ...]}}}   ({"results": {}} when nothing matches)
//   GET /v1/me/storefront   (also needs the "Music-User-Token" header)
//       200 {"data": [{"id": "fr", "type": "storefronts", "attributes": {"name": "France", ...}}]}
//
// Song:
//   {"id": "<catalogue id>", "type": "songs", "href": "/v1/catalog/<sf>/songs/<id>",
//    "attributes": {
//       "name": title, "artistName": credit, "albumName": album title,
//       "durationInMillis": integer, "genreNames": [text], "releaseDate": "YYYY-MM-DD",
//       "trackNumber": integer, "isrc": text, "hasLyrics": bool, "url": web page,
//       "artwork": {"url": "http://.../media/art/<album>/{w}x{h}.png", "width": 1200, "height": 1200},
//       "previews": [{"url": "http://.../media/audio/am-<song>.wav"}],   (audio/wav, Range supported)
//       "playParams": {"id": "<catalogue id>", "kind": "song"}}}
// The artwork URL is a template: replace "{w}" and "{h}" with the wanted size in pixels.

#include "routes/Routes.h"

#include "CatalogueJson.h"
#include "Service.h"
#include "StandinState.h"

#include <QJsonArray>

namespace {

void appleError(httplib::Response &response, int status, const char *code, const char *title, const QString &detail)
{
    Reply::json(response, QJsonObject{{"errors", QJsonArray{QJsonObject{
        {"id", QStringLiteral("standin-%1").arg(code)}, {"status", QString::number(status)}, {"code", code},
        {"title", title}, {"detail", detail},
    }}}}, status);
}

bool checkDeveloperToken(Service &service, const httplib::Request &request, httplib::Response &response,
                         bool required = false)
{
    if (!required && !request.has_header("Authorization"))
        return true;
    const QString token = Reply::bearer(request);
    if (token.isEmpty() || !service.state().serviceTokenUser("appleDeveloper", token)) {
        appleError(response, 401, "40100", "Unauthorized", QStringLiteral("A valid developer token is required"));
        return false;
    }
    return true;
}

QJsonObject songJson(const StandinState &state, const QString &storefront, const CatalogueSong &song)
{
    const Catalogue &catalogue = state.catalogue();
    const CatalogueAlbum *album = catalogue.album(song.album);
    const QString id = catalogue.serviceId(Provider::AppleMusic, "track", song.key);
    const QString genre = [&] {
        for (const CatalogueGenre &entry : catalogue.genres())
            if (entry.id == song.genre)
                return entry.name;
        return song.genre;
    }();
    return QJsonObject{
        {"id", id}, {"type", "songs"}, {"href", QStringLiteral("/v1/catalog/%1/songs/%2").arg(storefront, id)},
        {"attributes", QJsonObject{
            {"name", song.title}, {"artistName", song.artist}, {"albumName", album->title},
            {"durationInMillis", qint64(song.duration * 1000)}, {"genreNames", QJsonArray{genre, "Musique"}},
            {"releaseDate", album->date}, {"trackNumber", album->songs.indexOf(song.key) + 1},
            {"isrc", QStringLiteral("FRZZZ26%1").arg(song.key.mid(1).toInt(), 5, 10, QLatin1Char('0'))},
            {"hasLyrics", song.lyrics == CatalogueSong::Lyrics::Synced || song.lyrics == CatalogueSong::Lyrics::Plain},
            {"url", state.baseUrl("backend") + QStringLiteral("/web/song/%1").arg(id)},
            {"artwork", QJsonObject{
                {"url", state.baseUrl("applemusic") + QStringLiteral("/media/art/%1/{w}x{h}.png").arg(album->key)},
                {"width", 1200}, {"height", 1200},
            }},
            {"previews", QJsonArray{QJsonObject{{"url", CatalogueJson::audioUrl(state, "applemusic", "am-" + song.key)}}}},
            {"playParams", QJsonObject{{"id", id}, {"kind", "song"}}},
        }},
    };
}

const CatalogueSong *songWithId(const StandinState &state, const QString &id)
{
    return state.catalogue().song(state.catalogue().keyFor(Provider::AppleMusic, "track", id));
}

} // namespace

namespace Routes {

void appleMusic(Service &service)
{
    StandinState &state = service.state();

    service.route("GET", "/v1/catalog/([a-z]{2})/songs/([^/]+)", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkDeveloperToken(service, request, response))
            return;
        const QString storefront = QString::fromStdString(request.matches[1]);
        const CatalogueSong *song = songWithId(state, QString::fromStdString(request.matches[2]));
        if (!song) {
            appleError(response, 404, "40400", "Resource Not Found", QStringLiteral("Resource with requested id was not found"));
            return;
        }
        Reply::json(response, QJsonObject{{"data", QJsonArray{songJson(state, storefront, *song)}}});
    });

    service.route("GET", "/v1/catalog/([a-z]{2})/songs", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkDeveloperToken(service, request, response))
            return;
        const QString storefront = QString::fromStdString(request.matches[1]);
        const QStringList ids = Reply::param(request, "ids").split(',', Qt::SkipEmptyParts);
        if (ids.isEmpty()) {
            appleError(response, 400, "40005", "Invalid Parameter Value", QStringLiteral("ids is required"));
            return;
        }
        QJsonArray data;
        for (const QString &id : ids)
            if (const CatalogueSong *song = songWithId(state, id.trimmed()))
                data.append(songJson(state, storefront, *song));
        Reply::json(response, QJsonObject{{"data", data}});
    });

    service.route("GET", "/v1/catalog/([a-z]{2})/search", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkDeveloperToken(service, request, response))
            return;
        const QString storefront = QString::fromStdString(request.matches[1]);
        const QString term = Reply::param(request, "term").toLower();
        bool ok = false;
        int limit = Reply::param(request, "limit").toInt(&ok);
        limit = ok && limit > 0 ? std::min(limit, 25) : 5;
        QJsonArray data;
        if (!term.isEmpty())
            for (const CatalogueSong &song : state.catalogue().songs())
                if ((song.title.toLower().contains(term) || song.artist.toLower().contains(term)) && data.size() < limit)
                    data.append(songJson(state, storefront, song));
        Reply::json(response, data.isEmpty() ? QJsonObject{{"results", QJsonObject{}}}
                                             : QJsonObject{{"results", QJsonObject{{"songs", QJsonObject{{"data", data}}}}}});
    });

    service.route("GET", "/v1/me/token", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkDeveloperToken(service, request, response, true))
            return;
        const QString user = *state.serviceTokenUser("appleDeveloper", Reply::bearer(request));
        Reply::json(response, QJsonObject{{"musicUserToken", state.issueServiceToken("appleMusicUser", user, 180 * 24 * 3600)}});
    });

    service.route("GET", "/v1/me/storefront", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkDeveloperToken(service, request, response, true))
            return;
        if (!request.has_header("Music-User-Token") || request.get_header_value("Music-User-Token").empty()) {
            appleError(response, 403, "40300", "Forbidden", QStringLiteral("A music user token is required"));
            return;
        }
        Reply::json(response, QJsonObject{{"data", QJsonArray{QJsonObject{
            {"id", "fr"}, {"type", "storefronts"}, {"href", "/v1/storefronts/fr"},
            {"attributes", QJsonObject{{"name", "France"}, {"defaultLanguageTag", "fr-FR"}}},
        }}}});
    });
}

} // namespace Routes
