// The Apple Music API as the real service speaks it, and MusicKit JS for web apps.
//
// Every catalogue request needs "Authorization: Bearer <developer token>", the token the backend's
// "/api/connections/apple-music/token" hands out (401 without a valid one). The storefront in the
// path must be one the service knows (404 otherwise) and shows in the answer's hrefs.
//
//   GET /v1/catalog/<storefront>/songs/<id>
//       200 {"data": [Song]}  or 404 {"errors": [{"status": "404", "code": "40400", ...}]}
//   GET /v1/catalog/<storefront>/songs?ids=<id>,<id>...
//       200 {"data": [Song, ...]}   (unknown ids are left out; no ids: 400)
//   GET /v1/catalog/<storefront>/search?term=<text>&types=songs&limit=<n>
//       200 {"results": {"songs": {"data": [Song, ...]}}}   ({"results": {}} when nothing matches)
//   GET /v1/me/storefront   (also needs a "Music-User-Token" that MusicKit JS gave: 403 otherwise)
//       200 {"data": [{"id": <the "appleMusicStorefront" setting>, "type": "storefronts", ...}]}
//
// MusicKit JS, standing for the script web apps load:
//   GET /musickit/v3/musickit.js
//       defines MusicKit.configure({developerToken, app}) → a promise of the instance, whose
//       authorize() is a promise of the music user token, then fires "musickitloaded" on document.
//       authorize() opens GET /musickit/authorize in a window of its own, as the real one opens
//       its sign-in; the user's sign-in is not drawn: that page asks POST /musickit/authorize at
//       once with the developer token its opener sends it, answers the opener and closes.
//   POST /musickit/authorize   (body: the developer token as text)
//       200 {"musicUserToken": "<token>"}, the token the Apple Music link then sends to the
//       backend's "/api/connections/apple-music"; by the "musicKitAuthorization" setting
//       "cancel": 401 {"errorCode": "UNAUTHORIZED_ERROR"} (the user closed the sign-in),
//       "fail": 500 {"errorCode": "AUTHORIZATION_ERROR"}; an invalid developer token: 401
//       {"errorCode": "INVALID_TOKEN"}. authorize() rejects with an error carrying that errorCode.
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

bool checkDeveloperToken(Service &service, const httplib::Request &request, httplib::Response &response)
{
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

// The storefronts of the real service that the stand-in serves (the catalogue is the same in each).
bool knownStorefront(const QString &code)
{
    static const QStringList known{"us", "fr", "gb", "de", "ca", "be", "ch", "es", "it", "jp"};
    return known.contains(code);
}

// The developer token, then the storefront of the path (its first match); false once answered.
bool checkCatalogueRequest(Service &service, const httplib::Request &request, httplib::Response &response)
{
    if (!checkDeveloperToken(service, request, response))
        return false;
    if (!knownStorefront(QString::fromStdString(request.matches[1]))) {
        appleError(response, 404, "40400", "Resource Not Found", QStringLiteral("Storefront not found"));
        return false;
    }
    return true;
}

// MusicKit JS as the stand-in serves it; %1 is the address of the stand-in's Apple Music service.
// Like the real script, authorize() opens a sign-in window of the service's own origin, which
// answers the opener by message and closes itself.
const char *const musicKitScript = R"js(
(function () {
  var base = "%1";
  var instance = null;
  function failure(code, message) { var error = new Error(message); error.errorCode = code; return error; }
  function Instance(config) { this.developerToken = config.developerToken; this.musicUserToken = null; }
  Instance.prototype.authorize = function () {
    var self = this;
    return new Promise(function (resolve, reject) {
      var popup = window.open(base + "/musickit/authorize", "musickit-authorize", "width=480,height=640");
      if (!popup) {
        reject(failure("AUTHORIZATION_ERROR", "no sign-in window"));
        return;
      }
      function answer(event) {
        if (event.origin !== base || event.source !== popup) return;
        var data = event.data || {};
        if (data.ready) {
          popup.postMessage({ developerToken: self.developerToken || "" }, base);
          return;
        }
        window.removeEventListener("message", answer);
        if (data.musicUserToken) {
          self.musicUserToken = data.musicUserToken;
          resolve(data.musicUserToken);
        } else {
          reject(failure(data.errorCode || "AUTHORIZATION_ERROR", "not authorised"));
        }
      }
      window.addEventListener("message", answer);
    });
  };
  window.MusicKit = {
    configure: function (config) { instance = new Instance(config || {}); return Promise.resolve(instance); },
    getInstance: function () { return instance; }
  };
  document.dispatchEvent(new Event("musickitloaded"));
})();
)js";

// The sign-in window: it takes the developer token from its opener, asks POST /musickit/authorize
// and hands the answer back.
const char *const authorizePage = R"page(<!doctype html>
<html><head><meta charset="utf-8"><title>Apple Music</title></head>
<body>
<script>
window.addEventListener("message", function (event) {
  if (event.source !== window.opener || !event.data || typeof event.data.developerToken !== "string") return;
  var request = new XMLHttpRequest();
  function reply(answer) {
    event.source.postMessage(answer, event.origin);
    window.close();
  }
  request.open("POST", "/musickit/authorize");
  request.setRequestHeader("Content-Type", "text/plain");
  request.onload = function () {
    var answer = {};
    try { answer = JSON.parse(request.responseText); } catch (e) {}
    reply(request.status === 200 ? answer : { errorCode: answer.errorCode || "AUTHORIZATION_ERROR" });
  };
  request.onerror = function () { reply({ errorCode: "NETWORK_ERROR" }); };
  request.send(event.data.developerToken);
});
if (window.opener) window.opener.postMessage({ ready: true }, "*");
</script>
</body></html>
)page";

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
        if (!checkCatalogueRequest(service, request, response))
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
        if (!checkCatalogueRequest(service, request, response))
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
        if (!checkCatalogueRequest(service, request, response))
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

    service.route("GET", "/v1/me/storefront", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkDeveloperToken(service, request, response))
            return;
        const QString userToken = QString::fromStdString(request.get_header_value("Music-User-Token"));
        if (userToken.isEmpty() || !state.serviceTokenUser("appleMusicUser", userToken)) {
            appleError(response, 403, "40300", "Forbidden", QStringLiteral("A valid music user token is required"));
            return;
        }
        const QString storefront = state.setting("appleMusicStorefront").toString();
        Reply::json(response, QJsonObject{{"data", QJsonArray{QJsonObject{
            {"id", storefront}, {"type", "storefronts"}, {"href", "/v1/storefronts/" + storefront},
            {"attributes", QJsonObject{{"name", storefront.toUpper()}}},
        }}}});
    });

    service.route("GET", "/musickit/v3/musickit.js", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(QString::fromUtf8(musicKitScript).arg(state.baseUrl("applemusic")).toStdString(),
                             "application/javascript; charset=utf-8");
    });

    service.route("GET", "/musickit/authorize", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(authorizePage, "text/html; charset=utf-8");
    });

    service.route("POST", "/musickit/authorize", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = state.serviceTokenUser("appleDeveloper", QString::fromStdString(request.body).trimmed());
        const QString outcome = state.setting("musicKitAuthorization").toString();
        if (!user)
            Reply::json(response, QJsonObject{{"errorCode", "INVALID_TOKEN"}}, 401);
        else if (outcome == QLatin1String("cancel"))
            Reply::json(response, QJsonObject{{"errorCode", "UNAUTHORIZED_ERROR"}}, 401);
        else if (outcome == QLatin1String("fail"))
            Reply::json(response, QJsonObject{{"errorCode", "AUTHORIZATION_ERROR"}}, 500);
        else
            Reply::json(response, QJsonObject{{"musicUserToken", state.issueServiceToken("appleMusicUser", *user, 180 * 24 * 3600)}});
    });
}

} // namespace Routes
