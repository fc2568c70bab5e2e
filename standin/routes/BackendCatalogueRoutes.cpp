// The backend's catalogue answers (explore, search, artist pages, track lists) and the playback
// helpers (Deezer previews, the Spotify token, the Apple Music match). Every route needs the
// bearer token of a signed-in hosted user.

#include "routes/Routes.h"

#include "routes/BackendSupport.h"

#include "CatalogueJson.h"
#include "Service.h"
#include "StandinState.h"
#include "UserPlaylists.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Deezer gets a label of its own because it is also the one provider for which the answers set
// "previewsOnly" to true; the two must stay in step.
QString serviceLabel(Provider provider)
{
    return provider == Provider::Deezer ? QStringLiteral("Deezer (extraits)") : Providers::displayName(provider);
}

// Lower case without accents, so "beton" finds "Béton ciré".
QString folded(const QString &text)
{
    // Form D splits "é" into "e" plus a combining accent, and the loop drops that accent as a
    // non-spacing mark. Without the split, "é" would be a single letter and would survive. Letters
    // with no such decomposition, such as "œ", are only lowered.
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toLower());
    return out;
}

// Only the haystack is folded here, so callers must pass words that are folded already. Words
// match as substrings ("bet" finds "Béton"), in any order, and an empty list matches everything.
bool containsAll(const QString &haystack, const QStringList &words)
{
    // The "::" is needed: the local variable hides the function of the same name from its own
    // initialiser onwards.
    const QString folded = ::folded(haystack);
    return std::all_of(words.begin(), words.end(), [&](const QString &word) { return folded.contains(word); });
}

// A stable chart order, different from the catalogue's own.
QList<const CatalogueSong *> chart(const Catalogue &catalogue)
{
    // The list holds addresses, not copies, so it may be used only while the catalogue's songs
    // stay in place.
    QList<const CatalogueSong *> songs;
    for (const CatalogueSong &song : catalogue.songs())
        songs.append(&song);
    // The digest serves only as a repeatable shuffle. It depends on the song's key alone, so the
    // order is the same on each run, and adding a song leaves the relative order of the others
    // unchanged.
    std::stable_sort(songs.begin(), songs.end(), [](const CatalogueSong *a, const CatalogueSong *b) {
        return QCryptographicHash::hash(a->key.toUtf8(), QCryptographicHash::Md5)
             < QCryptographicHash::hash(b->key.toUtf8(), QCryptographicHash::Md5);
    });
    return songs;
}

// There are three outcomes. Without the parameter, the result is empty, *given is false and the
// response is untouched. With an unknown name, the result is empty, *given is true and the 400 is
// already written. Otherwise the provider is returned. Callers must therefore test *given to tell
// the first two apart.
std::optional<Provider> providerParam(const httplib::Request &request, httplib::Response &response, bool *given)
{
    *given = request.has_param("provider");
    if (!*given)
        return std::nullopt;
    const auto provider = Providers::fromWire(Reply::param(request, "provider"));
    if (!provider)
        Reply::error(response, 400, QStringLiteral("unknown provider"));
    return provider;
}

// Expects folded words and at least one of them, since containsAll accepts everything for an empty
// list. The three arrays are present in the result even when nothing matched, which the search
// route's emptiness test and its clients can count on.
QJsonObject searchIn(const StandinState &state, Provider provider, const QStringList &words)
{
    const Catalogue &catalogue = state.catalogue();
    QJsonArray tracks, albums, playlists;
    for (const CatalogueSong &song : catalogue.songs()) {
        // Relies on each song's album key naming an album of the same catalogue.
        const CatalogueAlbum *album = catalogue.album(song.album);
        // The words may be spread over title, artist and album. The spaces keep neighbouring
        // fields apart: "ab" and "cd" joined directly would match "bc". Only tracks are capped,
        // and the first 25 matches in catalogue order win.
        if (containsAll(song.title + ' ' + song.artist + ' ' + album->title, words) && tracks.size() < 25)
            tracks.append(CatalogueJson::track(state, provider, song));
    }
    for (const CatalogueAlbum &album : catalogue.albums())
        if (containsAll(album.title + ' ' + album.artist, words))
            albums.append(CatalogueJson::albumCard(state, provider, album));
    for (const CataloguePlaylist &playlist : catalogue.playlists())
        if (containsAll(playlist.title + ' ' + playlist.curator, words))
            playlists.append(CatalogueJson::playlistCard(state, provider, playlist));
    return QJsonObject{{"tracks", tracks}, {"albums", albums}, {"playlists", playlists}};
}

} // namespace

namespace Routes {

void backendCatalogue(Service &service)
{
    // The handlers outlive this call. Since both service and state are references, capturing them
    // with [&] reaches the long-lived objects and not this function's frame; a plain local
    // captured the same way would dangle.
    StandinState &state = service.state();

    service.route("GET", "/api/mobile/explore", [&](const httplib::Request &request, httplib::Response &response) {
        // When this comes back empty the 401 is already in the response, so the handler must
        // return without writing another answer.
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        // The request has no say here: the user's preferred service comes first, then the first
        // linked one, then Deezer.
        const Provider provider = Backend::catalogueProvider(state, *user);
        const Catalogue &catalogue = state.catalogue();
        // An empty value counts as no genre, so "?genre=" gives the unfiltered page and leaves
        // "genre" out of the answer.
        const bool hasGenre = request.has_param("genre") && !Reply::param(request, "genre").isEmpty();
        const QString genre = Reply::param(request, "genre");

        QJsonArray genres;
        // The list of genres stays complete under a filter, so a client can switch from one genre
        // to another.
        for (const CatalogueGenre &entry : catalogue.genres())
            genres.append(QJsonObject{{"id", entry.id}, {"name", entry.name}});
        QJsonArray tracks, albums, playlists;
        // The genre is tested before the cap, so a filtered page holds the first 20 chart songs of
        // that genre and not what remains of the overall top 20. Albums below work alike, with a
        // cap of 10 and in catalogue order.
        for (const CatalogueSong *song : chart(catalogue))
            if ((!hasGenre || song->genre == genre) && tracks.size() < 20)
                tracks.append(CatalogueJson::track(state, provider, *song));
        for (const CatalogueAlbum &album : catalogue.albums())
            if ((!hasGenre || album.genre == genre) && albums.size() < 10)
                albums.append(CatalogueJson::albumCard(state, provider, album));
        for (const CataloguePlaylist &playlist : catalogue.playlists()) {
            // Playlists without a curator are left out here, though the search can still return
            // them.
            if (playlist.curator.isEmpty())
                continue;
            // One song of the genre is enough. A playlist with no songs therefore shows only on
            // the unfiltered page.
            const bool fits = !hasGenre || std::any_of(playlist.songs.begin(), playlist.songs.end(), [&](const QString &key) {
                return catalogue.song(key)->genre == genre;
            });
            if (fits)
                playlists.append(CatalogueJson::playlistCard(state, provider, playlist));
        }
        QJsonObject answer{
            {"provider", Providers::wire(provider)}, {"serviceLabel", serviceLabel(provider)},
            {"previewsOnly", provider == Provider::Deezer}, {"genres", genres},
            {"tracks", tracks}, {"albums", albums}, {"playlists", playlists},
        };
        if (hasGenre)
            answer.insert("genre", genre);
        Reply::json(response, answer);
    });

    service.route("GET", "/api/mobile/search", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        bool given = false;
        const auto asked = providerParam(request, response, &given);
        // Only a named but unknown provider stops here, its 400 already written; a missing one
        // falls through to the user's own service.
        if (given && !asked)
            return;
        // A provider named in the request is used even if the user has not linked it.
        const Provider provider = asked ? *asked : Backend::catalogueProvider(state, *user);
        // A blank query leaves no words and must skip searchIn, which would otherwise return the
        // catalogue as matching.
        const QStringList words = folded(Reply::param(request, "q")).split(' ', Qt::SkipEmptyParts);
        QJsonObject found = words.isEmpty() ? QJsonObject{{"tracks", QJsonArray()}, {"albums", QJsonArray()}, {"playlists", QJsonArray()}}
                                            : searchIn(state, provider, words);
        const auto empty = [](const QJsonObject &answer) {
            return answer.value("tracks").toArray().isEmpty() && answer.value("albums").toArray().isEmpty()
                && answer.value("playlists").toArray().isEmpty();
        };
        QString relaxed;
        // With a single word there is nothing to loosen, as the second search would repeat the
        // first.
        if (empty(found) && words.size() > 1) {
            // Nothing matched every word: search the longest word alone.
            QStringList byLength = words;
            // The stable sort lets the word typed first win a tie: "nuit gris" retries with
            // "nuit", while "le béton ciré" retries with "beton".
            std::stable_sort(byLength.begin(), byLength.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
            const QJsonObject looser = searchIn(state, provider, {byLength.first()});
            // "relaxed" is reported only when the second search found something, and it carries
            // the folded word, without capitals or accents.
            if (!empty(looser)) {
                found = looser;
                relaxed = byLength.first();
            }
        }
        found.insert("provider", Providers::wire(provider));
        found.insert("serviceLabel", serviceLabel(provider));
        found.insert("previewsOnly", provider == Provider::Deezer);
        // The services the user can search: the linked ones, in the services' fixed order.
        QJsonArray services;
        // The searched service is listed even when it is not linked, so the answer's "provider" is
        // found among its "services".
        for (const Provider each : Providers::all())
            if (each == provider || Backend::linkedProviders(state, *user).contains(each))
                services.append(Providers::wire(each));
        found.insert("services", services);
        if (!relaxed.isEmpty())
            found.insert("relaxed", relaxed);
        // Each service may be given its own answer time ({"searchDelayMs": {"deezer": 300}}), so
        // tests decide in which order the services of a search over all of them answer.
        const int delayMs = state.setting("searchDelayMs").toObject().value(Providers::wire(provider)).toInt(0);
        // The wait comes after the search and holds up this request's thread. It is cut at ten
        // seconds: a setting of 60000 waits 10000 ms, and a missing, zero or negative one does not
        // wait.
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delayMs, 10000)));
        Reply::json(response, found);
    });

    service.route("GET", "/api/mobile/artist", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        const Catalogue &catalogue = state.catalogue();
        const CatalogueArtist *artist = catalogue.artistNamed(Reply::param(request, "name"));
        if (!artist) {
            Reply::error(response, 404, QStringLiteral("artist not found"));
            return;
        }
        const Provider provider = Backend::catalogueProvider(state, *user);
        // Only the exact value "en" selects the English biography; a missing locale or "en-GB"
        // gets the French one.
        const bool english = Reply::param(request, "locale") == QLatin1String("en");
        QJsonArray topTracks;
        // A song credited to several artists counts for each of them. The comparison is by
        // pointer, so artistNamed and creditedArtists must hand out the same catalogue objects.
        for (const CatalogueSong *song : chart(catalogue))
            if (catalogue.creditedArtists(song->artist).contains(artist) && topTracks.size() < 10)
                topTracks.append(CatalogueJson::track(state, provider, *song));
        QJsonArray releases;
        for (const CatalogueAlbum &album : catalogue.albums()) {
            if (!catalogue.creditedArtists(album.artist).contains(artist))
                continue;
            releases.append(QJsonObject{
                {"id", catalogue.serviceId(provider, "album", album.key)}, {"title", album.title},
                {"year", album.year}, {"date", album.date},
                {"artworkUrl", CatalogueJson::artworkUrl(state, album.key)}, {"trackCount", album.songs.size()},
                {"single", album.single},
            });
        }
        // The artist page's address uses the id for the chosen service, whereas the biography's
        // uses the catalogue key and is the same for all services.
        const QString artistId = catalogue.serviceId(provider, "artist", artist->key);
        Reply::json(response, QJsonObject{
            {"provider", Providers::wire(provider)}, {"serviceLabel", serviceLabel(provider)},
            {"name", artist->name}, {"imageUrl", CatalogueJson::artworkUrl(state, artist->key)},
            {"genres", QJsonArray::fromStringList(artist->genres)}, {"fans", artist->fans},
            {"url", state.baseUrl("backend") + QStringLiteral("/web/artist/%1/%2").arg(Providers::wire(provider), artistId)},
            {"about", english ? artist->aboutEn : artist->aboutFr},
            {"aboutUrl", state.baseUrl("backend") + QStringLiteral("/web/about/%1").arg(artist->key)},
            {"topTracks", topTracks}, {"releases", releases},
        });
    });

    service.route("GET", "/api/mobile/tracks", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        // "<provider>:<kind>:<id>"; the id may hold further colons.
        const QString source = Reply::param(request, "source");
        const QStringList parts = source.split(':');
        const auto provider = Providers::fromWire(parts.value(0));
        // This must come before parts[1] is read. For "deezer:album:a:b" the split gives four
        // parts, and joining those from the third on restores the id "a:b".
        if (parts.size() < 3 || !provider) {
            Reply::error(response, 400, QStringLiteral("bad source"));
            return;
        }
        const QString kind = parts[1];
        const QString id = parts.mid(2).join(':');
        const Catalogue &catalogue = state.catalogue();
        QStringList songs;
        // Only "playlist" is told apart; any other kind is looked up as an album.
        if (kind == QLatin1String("playlist")) {
            // The user's own playlists are asked first, so one of them wins over a catalogue
            // playlist with the same id.
            if (const auto own = UserPlaylists::find(state, *user, *provider, id))
                songs = own->songs;
            else if (const CataloguePlaylist *playlist = catalogue.playlist(catalogue.keyFor(*provider, "playlist", id)))
                songs = playlist->songs;
            else {
                Reply::error(response, 404, QStringLiteral("playlist not found"));
                return;
            }
        } else if (const CatalogueAlbum *album = catalogue.album(catalogue.keyFor(*provider, "album", id))) {
            songs = album->songs;
        } else {
            Reply::error(response, 404, QStringLiteral("album not found"));
            return;
        }
        // Tracks follow the order of the stored keys, and a song listed twice appears twice.
        QJsonArray tracks;
        for (const QString &key : songs)
            tracks.append(CatalogueJson::track(state, *provider, *catalogue.song(key)));
        Reply::json(response, QJsonObject{{"tracks", tracks}});
    });

    service.route("GET", "/api/playback/deezer-preview", [&](const httplib::Request &request, httplib::Response &response) {
        if (!Backend::requireUser(service, request, response))
            return;
        const QString id = Reply::param(request, "track");
        const QString key = state.catalogue().keyFor(Provider::Deezer, "track", id);
        // An empty key is how keyFor reports an id it does not know.
        if (key.isEmpty()) {
            Reply::error(response, 404, QStringLiteral("track not found"));
            return;
        }
        Reply::json(response, QJsonObject{{"preview", CatalogueJson::audioUrl(state, "deezer", "dz-" + key)}});
    });

    service.route("GET", "/api/playback/spotify-token", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        // The 409 tells a signed-in user without Spotify apart from a caller who is not signed in,
        // who gets 401.
        if (!Backend::linkedProviders(state, *user).contains(Provider::Spotify)) {
            Reply::error(response, 409, QStringLiteral("Spotify is not linked"));
            return;
        }
        // "expiresIn" repeats the 3600 given to issueServiceToken; change both together.
        Reply::json(response, QJsonObject{
            {"accessToken", state.issueServiceToken("spotify", *user, 3600)}, {"expiresIn", 3600},
        });
    });

    service.route("POST", "/api/playback/resolve-apple", [&](const httplib::Request &request, httplib::Response &response) {
        if (!Backend::requireUser(service, request, response))
            return;
        bool ok = false;
        const QString spotifyId = Reply::body(request, &ok).value("spotifyId").toString();
        // A body that cannot be read, a missing id and an id that is not a string all end in this
        // 400.
        if (!ok || spotifyId.isEmpty()) {
            Reply::error(response, 400, QStringLiteral("spotifyId is required"));
            return;
        }
        const Catalogue &catalogue = state.catalogue();
        // The catalogue key is the bridge between services: the Spotify id leads to the key, and
        // the key to the Apple Music id.
        const QString key = catalogue.keyFor(Provider::Spotify, "track", spotifyId);
        // Every tenth song has no Apple Music counterpart, as happens with real catalogues.
        if (key.isEmpty() || key.endsWith('0')) {
            Reply::error(response, 404, QStringLiteral("no Apple Music match"));
            return;
        }
        Reply::json(response, QJsonObject{{"id", catalogue.serviceId(Provider::AppleMusic, "track", key)}});
    });
}

} // namespace Routes
