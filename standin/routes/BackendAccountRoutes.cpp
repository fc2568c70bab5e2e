// The backend's account routes: this computer's sign-in, linking services (the authorisation page
// ends on a "pova://linked?..." callback), syncs into the hosted tables, stats, playlist edits and
// the erasure of a user's data.

#include "routes/Routes.h"

#include "routes/BackendSupport.h"

#include "LibrarySync.h"
#include "Service.h"
#include "StandinState.h"
#include "UserPlaylists.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace {

// The state of one link on its way through the routes. The same struct sits first in pendingLinks
// under its nonce, then is copied into receipts. userId lets the completing route check who
// started the link, and provider tells it what to connect.
struct PendingLink {
    QString userId;
    Provider provider;
    // Seconds since the epoch, not milliseconds; takePending compares it with
    // currentSecsSinceEpoch.
    qint64 createdAt;
};

// Guards both maps below. It isn't recursive, and callback, takePending and finishPending each
// lock it themselves, so none of them may be called with it held.
std::mutex linkMutex;
QHash<QString, PendingLink> pendingLinks;   // nonce → link waiting for its authorisation page
QHash<QString, PendingLink> receipts;       // receipt → link waiting to be completed

QString htmlEscape(const QString &text) { return text.toHtmlEscaped(); }

// Builds a whole HTML page around a body fragment. The title is escaped here but the body goes in
// as it is, so a caller must escape any text it puts there. The two-argument arg fills both places
// in one pass, so a "%2" inside a title is left alone. A "%" followed by a digit in the style text
// would be taken for a place marker.
void page(httplib::Response &response, const QString &title, const QString &body, int status = 200)
{
    response.status = status;
    response.set_content(QStringLiteral(
        "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>%1</title>"
        "<style>body{font-family:sans-serif;background:#111;color:#eee;display:flex;flex-direction:column;"
        "align-items:center;justify-content:center;height:90vh}a{display:inline-block;margin:8px;padding:10px 22px;"
        "border-radius:20px;background:#1db954;color:#111;text-decoration:none;font-weight:600}"
        "a.deny{background:#444;color:#eee}</style></head><body>%2</body></html>")
        .arg(htmlEscape(title), body).toStdString(), "text/html; charset=utf-8");
}

// The callback that ends an authorisation page.
QString callback(const QString &nonce, Provider provider, const QString &status)
{
    QUrlQuery query;
    query.addQueryItem("nonce", nonce);
    query.addQueryItem("service", Providers::wire(provider));
    query.addQueryItem("status", status);
    // Only "confirm" yields a receipt, so a link that ends with another status can't be completed.
    // The pending link is copied here, so it must still be in the map: after finishPending,
    // value() would give an empty PendingLink whose userId matches no real user.
    if (status == QLatin1String("confirm")) {
        std::lock_guard lock(linkMutex);
        const QString receipt = Backend::randomToken(16);
        receipts.insert(receipt, pendingLinks.value(nonce));
        query.addQueryItem("receipt", receipt);
    }
    QUrl url;
    url.setScheme("pova");
    url.setHost("linked");
    url.setQuery(query);
    // FullyEncoded leaves only ASCII in the text, as the result goes into a Location header.
    return url.toString(QUrl::FullyEncoded);
}

// Looks up a pending link and returns a copy; the entry stays until finishPending, so the consent
// page can be reloaded and the decision that follows still finds it. Nothing comes back for an
// unknown nonce or one that is too old.
std::optional<PendingLink> takePending(const QString &nonce)
{
    std::lock_guard lock(linkMutex);
    const auto it = pendingLinks.find(nonce);
    // A link lives 600 seconds, the last one included: created at 1000, it still works at 1600
    // (1000 < 1000 is false) and is refused at 1601.
    if (it == pendingLinks.end() || it->createdAt < QDateTime::currentSecsSinceEpoch() - 600)
        return std::nullopt;
    return it.value();
}

// Ends the life of a nonce once its callback has been built; from then on the authorisation routes
// answer with the expired page. Removing a nonce that is already gone does nothing.
void finishPending(const QString &nonce)
{
    std::lock_guard lock(linkMutex);
    pendingLinks.remove(nonce);
}

// Tests the length separately, as the pattern accepts one character or more. The expression is
// static, so it is built once and shared between calls.
bool isLowerHex(const QString &text, int length)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]+$"));
    return text.size() == length && hex.match(text).hasMatch();
}

// Turns the service's track ids into catalogue keys, in the order given and with duplicates kept.
// One bad entry makes *ok false for the whole list, and so does a missing, non-array or empty
// list. Bad entries still leave their key in the result, so callers must check *ok before they use
// the keys.
QStringList songKeys(const StandinState &state, Provider provider, const QJsonValue &ids, bool *ok)
{
    *ok = ids.isArray() && !ids.toArray().isEmpty();
    QStringList keys;
    for (const QJsonValue &value : ids.toArray()) {
        const QString key = state.catalogue().keyFor(provider, "track", value.toString());
        // toString() gives an empty string for a number or null, so the type is tested as well as
        // the key.
        if (!value.isString() || key.isEmpty())
            *ok = false;
        keys.append(key);
    }
    return keys;
}

// Brings the playlist's row in library_items in line with the playlist: updates it, appends it if
// missing, or removes it when present is false. Removing a row that doesn't exist changes nothing.
void setPlaylistRow(StandinState &state, const QString &userId, Provider provider, const UserPlaylists::Playlist &playlist, bool present)
{
    const QString wire = Providers::wire(provider);
    state.hosted().withRows("library_items", [&](HostedStore::Rows &rows) {
        // Starts at -1 so that a user without rows gets position 0 for the first one.
        qint64 lastPosition = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject &row = rows[i];
            if (row.value("user_id").toString() != userId)
                continue;
            // Taken before the provider and kind are compared, so the maximum runs over the user's
            // rows of every service and kind. With positions 0, 4 and -1 the new row gets 5. A row
            // without a position counts as -1.
            lastPosition = std::max(lastPosition, qint64(row.value("position").toInteger(-1)));
            if (row.value("provider").toString() != wire || row.value("kind").toString() != QLatin1String("playlist")
                || row.value("provider_item_id").toString() != playlist.id)
                continue;
            if (!present) {
                // The function must return straight after this: row refers to the removed element
                // and the indexes behind it have shifted.
                rows.removeAt(i);
                return 0;
            }
            // Only what an edit can change is written; the row keeps its id, position and creation
            // time.
            row.insert("title", playlist.title);
            row.insert("track_count", playlist.songs.size());
            return 0;
        }
        if (present)
            rows.append(QJsonObject{
                {"id", state.hosted().nextRowId()}, {"user_id", userId}, {"provider", wire}, {"kind", "playlist"},
                {"provider_item_id", playlist.id}, {"title", playlist.title}, {"subtitle", QJsonValue()},
                {"album", QJsonValue()}, {"artwork_url", QJsonValue()}, {"track_count", playlist.songs.size()},
                {"duration_ms", QJsonValue()}, {"position", lastPosition + 1}, {"created_at", HostedStore::timestamp()},
            });
        return 0;
    });
}

// Adds or removes a saved_track row for each key. The keys must come from a songKeys call that
// succeeded, because the song and album pointers are used without a null check.
void setLiked(StandinState &state, const QString &userId, Provider provider, const QStringList &keys, bool liked)
{
    const Catalogue &catalogue = state.catalogue();
    const QString wire = Providers::wire(provider);
    state.hosted().withRows("library_items", [&](HostedStore::Rows &rows) {
        for (const QString &key : keys) {
            // Rows hold the service's own track id, so the catalogue key is translated back for
            // this provider before anything is compared.
            const QString id = catalogue.serviceId(provider, "track", key);
            const auto isIt = [&](const QJsonObject &row) {
                return row.value("user_id").toString() == userId && row.value("provider").toString() == wire
                    && row.value("kind").toString() == QLatin1String("saved_track") && row.value("provider_item_id").toString() == id;
            };
            if (!liked) {
                rows.removeIf(isIt);
                continue;
            }
            // Makes a repeated like harmless. It also covers a key listed twice in one request:
            // the second pass finds the row the first one appended.
            if (std::any_of(rows.begin(), rows.end(), isIt))
                continue;
            const CatalogueSong *song = catalogue.song(key);
            const CatalogueAlbum *album = catalogue.album(song->album);
            rows.append(QJsonObject{
                {"id", state.hosted().nextRowId()}, {"user_id", userId}, {"provider", wire}, {"kind", "saved_track"},
                {"provider_item_id", id}, {"title", song->title}, {"subtitle", song->artist}, {"album", album->title},
                {"artwork_url", QJsonValue()}, {"track_count", QJsonValue()},
                {"duration_ms", qint64(song->duration * 1000)}, {"position", -1}, {"created_at", HostedStore::timestamp()},
            });
        }
        return 0;
    });
}

} // namespace

namespace Routes {

// Registers the handlers. They capture by reference, so service and its state must outlive them.
// Linking through a page takes several requests: /api/mobile/link stores a nonce, /link/authorize
// or /link/decide trades it for a callback that may carry a receipt, and /api/mobile/link/complete
// trades the receipt for a connection. Routes that call requireUser or requireProvider just return
// when it yields nothing, leaving the response as that helper set it.
void backendAccount(Service &service)
{
    StandinState &state = service.state();

    // This computer proves who it is with its fingerprint and secret; no bearer token.
    service.route("POST", "/api/device/session", [&](const httplib::Request &request, httplib::Response &response) {
        bool ok = false;
        const QJsonObject body = Reply::body(request, &ok);
        const QString fingerprint = body.value("fingerprint").toString();
        const QString secret = body.value("secret").toString();
        // platform and name only have to be strings, and may be empty. A missing secret passes
        // this test and is caught by the length check that follows.
        if (!ok || fingerprint.isEmpty() || !body.value("platform").isString() || !body.value("name").isString()) {
            Reply::error(response, 400, QStringLiteral("fingerprint, secret, platform and name are required"));
            return;
        }
        if (!isLowerHex(secret, 64)) {
            Reply::error(response, 400, QStringLiteral("the secret must be 64 lower-case hexadecimal characters"));
            return;
        }
        HostedStore &hosted = state.hosted();
        QString userId;
        // Both cases must leave userId set for startSession below: New fills it from createUser,
        // while Known relies on checkDevice having written it through the pointer.
        switch (hosted.checkDevice(fingerprint, secret, &userId)) {
        case HostedStore::DeviceCheck::New:
            userId = hosted.createUser();
            hosted.addDevice(fingerprint, secret, userId);
            // Services that a new user starts out with. Names that fromWire doesn't know are
            // skipped, and a setting that isn't an array reads as an empty one, so nothing is
            // linked. A known device never gets here, so its links aren't touched when it signs in
            // again.
            for (const QJsonValue &value : state.setting("newDeviceProviders").toArray())
                if (const auto provider = Providers::fromWire(value.toString())) {
                    LibrarySync::connect(state, userId, *provider);
                    LibrarySync::fillNow(state, userId, *provider);
                }
            break;
        case HostedStore::DeviceCheck::Known:
            break;
        }
        // A new session is started on each successful call, for known devices too. The lifetime
        // falls back to 3600 seconds when the setting is absent or isn't an integer.
        const HostedStore::Tokens tokens = hosted.startSession(userId, state.setting("accessTokenLifetime").toInteger(3600));
        Reply::json(response, QJsonObject{
            {"accessToken", tokens.accessToken}, {"refreshToken", tokens.refreshToken},
            {"expiresIn", tokens.expiresIn}, {"userId", userId},
        });
    });

    service.route("POST", "/api/mobile/link", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        bool ok = false;
        const QString wire = Reply::body(request, &ok).value("provider").toString();
        const auto provider = Providers::fromWire(wire);
        // An empty optional differs from any value, so this one comparison refuses unknown names
        // as well as the other services. It also guarantees that *provider is valid below.
        if (!ok || provider != Provider::Spotify) {
            Reply::error(response, 400, QStringLiteral("only Spotify links through an authorisation page"));
            return;
        }
        const QString nonce = Backend::randomToken(16);
        {
            // Stored before the reply goes out, so the page can find the nonce however soon it is
            // opened. The inner block frees the lock before the reply is built.
            std::lock_guard lock(linkMutex);
            pendingLinks.insert(nonce, {*user, *provider, QDateTime::currentSecsSinceEpoch()});
        }
        // The nonce is also sent on its own, so the client can match it with the one in the
        // callback.
        Reply::json(response, QJsonObject{
            {"url", state.baseUrl("backend") + "/link/authorize?nonce=" + nonce}, {"nonce", nonce},
        });
    });

    // The authorisation page: it redirects to the callback at once ("linkPage": "redirect") or asks
    // first ("consent"). "linkStatus" is the status the callback carries.
    service.route("GET", "/link/authorize", [&](const httplib::Request &request, httplib::Response &response) {
        // There is no bearer token on this route: the nonce alone leads to the pending link, which
        // carries the user id.
        const QString nonce = Reply::param(request, "nonce");
        const auto pending = takePending(nonce);
        if (!pending) {
            page(response, "Lien expiré", "<p>Ce lien a expiré. Relance la liaison depuis Orbel.</p>", 400);
            return;
        }
        // The consent page leaves the pending link in place, because /link/decide has to find it
        // again. Any value other than "consent" redirects at once.
        if (state.setting("linkPage").toString() == QLatin1String("consent")) {
            // Escaped for the body, which page() inserts unchanged. The title below takes the
            // plain name, since page() escapes it and doing so twice would show "&amp;" for "&".
            // The nonce needs no escaping: it has just matched a key made by randomToken.
            const QString name = htmlEscape(Providers::displayName(pending->provider));
            page(response, "Autoriser " + Providers::displayName(pending->provider),
                 QStringLiteral("<h2>Autoriser Orbel à lire ta bibliothèque %1 ?</h2><div>"
                                "<a href=\"/link/decide?nonce=%2&amp;choice=allow\">Autoriser</a>"
                                "<a class=\"deny\" href=\"/link/decide?nonce=%2&amp;choice=deny\">Refuser</a></div>")
                     .arg(name, nonce));
            return;
        }
        const QString status = state.setting("linkStatus").toString();
        // An empty or missing linkStatus means "confirm", the status that brings a receipt. The
        // callback must be built before finishPending, as it copies the pending link into the
        // receipt.
        const QString location = callback(nonce, pending->provider, status.isEmpty() ? QStringLiteral("confirm") : status);
        finishPending(nonce);
        response.set_redirect(location.toStdString(), 302);
    });

    service.route("GET", "/link/decide", [&](const httplib::Request &request, httplib::Response &response) {
        const QString nonce = Reply::param(request, "nonce");
        const auto pending = takePending(nonce);
        if (!pending) {
            page(response, "Lien expiré", "<p>Ce lien a expiré. Relance la liaison depuis Orbel.</p>", 400);
            return;
        }
        // Consent has to be explicit: a missing or unknown choice counts as a refusal. linkStatus
        // applies only after "allow", so a setting can't turn a refusal into something else.
        const bool allowed = Reply::param(request, "choice") == QLatin1String("allow");
        const QString status = allowed ? state.setting("linkStatus").toString() : QStringLiteral("denied");
        const QString location = callback(nonce, pending->provider, status.isEmpty() ? QStringLiteral("confirm") : status);
        // The decision is final. Going back and choosing again leads to the expired page, because
        // the nonce is gone.
        finishPending(nonce);
        response.set_redirect(location.toStdString(), 302);
    });

    service.route("POST", "/api/mobile/link/complete", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        bool ok = false;
        const QString receipt = Reply::body(request, &ok).value("receipt").toString();
        std::optional<PendingLink> link;
        {
            // Lookup and removal share one lock, so two requests with the same receipt can't both
            // succeed. The link is copied out so that the connection is made without holding the
            // lock.
            std::lock_guard lock(linkMutex);
            const auto it = receipts.find(receipt);
            // A receipt is good once, and only for the user who started the link.
            if (ok && it != receipts.end() && it->userId == *user) {
                link = it.value();
                receipts.erase(it);
            }
        }
        if (!link) {
            // An unreadable body, an unknown or used receipt and another user's receipt all get
            // this same answer, as an outcome in the JSON and not as an error. In the last case
            // the receipt stays valid for its owner.
            Reply::json(response, QJsonObject{{"outcome", "failed"}});
            return;
        }
        LibrarySync::connect(state, *user, link->provider);
        LibrarySync::start(state, *user, link->provider);
        Reply::json(response, QJsonObject{{"outcome", "connected"}});
    });

    service.route("GET", "/api/connections/apple-music/token", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        Reply::json(response, QJsonObject{{"developerToken", state.issueServiceToken("appleDeveloper", *user, 12 * 3600)}});
    });

    service.route("POST", "/api/connections/apple-music", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        bool ok = false;
        const QString token = Reply::body(request, &ok).value("musicUserToken").toString();
        // A number or null under musicUserToken reads as an empty string and is refused here too.
        if (!ok || token.isEmpty()) {
            Reply::error(response, 400, QStringLiteral("musicUserToken is required"));
            return;
        }
        // Checked before connect, so a refused account leaves no link and no sync behind.
        if (state.setting("appleMusicTaken").toBool()) {
            Reply::error(response, 409, QStringLiteral("this Apple Music account is linked to another user"));
            return;
        }
        LibrarySync::connect(state, *user, Provider::AppleMusic);
        LibrarySync::start(state, *user, Provider::AppleMusic);
        Reply::json(response, QJsonObject{{"outcome", "connected"}});
    });

    service.route("GET", "/api/mobile/stats", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        const auto provider = Backend::requireProvider(request, response);
        if (!provider)
            return;
        // The size of the library on the service, as the backend learnt it when the link was made.
        if (!Backend::linkedProviders(state, *user).contains(*provider)) {
            // Null means that the service isn't linked, which a client can tell apart from a
            // library of size 0. The playlist routes answer 409 in the same situation.
            Reply::json(response, QJsonObject{{"tracks", QJsonValue()}, {"playlists", QJsonValue()}});
            return;
        }
        Reply::json(response, QJsonObject{
            {"tracks", LibrarySync::expectedTracks(state, *provider)},
            {"playlists", LibrarySync::expectedPlaylists(state, *provider)},
        });
    });

    service.route("POST", "/api/mobile/sync", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        bool ok = false;
        const QJsonValue providers = Reply::body(request, &ok).value("providers");
        if (!ok || !providers.isArray()) {
            Reply::error(response, 400, QStringLiteral("providers must be an array"));
            return;
        }
        // All names are checked before any sync starts. With a known name followed by an unknown
        // one the answer is 400 and nothing has begun; starting inside this loop would leave the
        // first sync running.
        QList<Provider> asked;
        for (const QJsonValue &value : providers.toArray()) {
            const auto provider = Providers::fromWire(value.toString());
            if (!provider) {
                Reply::error(response, 400, QStringLiteral("unknown provider"));
                return;
            }
            asked.append(*provider);
        }
        QJsonArray started;
        // Only services whose start returned true are listed, so the reply can be shorter than the
        // request. An empty request gives an empty list.
        for (Provider provider : asked)
            if (LibrarySync::start(state, *user, provider))
                started.append(Providers::wire(provider));
        Reply::json(response, QJsonObject{{"started", started}});
    });

    service.route("GET", "/api/playlists", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        const auto provider = Backend::requireProvider(request, response);
        if (!provider)
            return;
        // Tells an unlinked service apart from a linked one without playlists, which gets an empty
        // list.
        if (!Backend::linkedProviders(state, *user).contains(*provider)) {
            Reply::error(response, 409, QStringLiteral("service not linked"));
            return;
        }
        QJsonArray playlists;
        for (const UserPlaylists::Playlist &playlist : UserPlaylists::owned(state, *user, *provider))
            playlists.append(QJsonObject{{"provider", Providers::wire(*provider)}, {"id", playlist.id}, {"title", playlist.title}});
        Reply::json(response, QJsonObject{{"playlists", playlists}});
    });

    // Playlist edits: 409 when the service is not linked, 400 when the edit can't be made there.
    service.route("POST", "/api/playlists", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        bool ok = false;
        const QJsonObject body = Reply::body(request, &ok);
        const auto provider = Providers::fromWire(body.value("provider").toString());
        const QString action = body.value("action").toString();
        if (!ok || !provider) {
            Reply::error(response, 400, QStringLiteral("provider is required"));
            return;
        }
        if (!Backend::linkedProviders(state, *user).contains(*provider)) {
            Reply::error(response, 409, QStringLiteral("service not linked"));
            return;
        }
        // The fields of all actions are read up front, and absent ones come out empty. Each branch
        // then tests only what it needs: rename and delete ignore tracksOk, for instance, and so
        // work without trackIds. A name of spaces alone is trimmed to nothing and refused like a
        // missing one.
        const QString playlistId = body.value("playlistId").toString();
        const QString name = body.value("name").toString().trimmed();
        bool tracksOk = false;
        const QStringList songs = songKeys(state, *provider, body.value("trackIds"), &tracksOk);
        // Holds the playlist as it was before the edit, or nothing when no id was sent or the user
        // has no such playlist. The branches that edit an existing playlist rely on it for that
        // check.
        const auto owned = playlistId.isEmpty() ? std::nullopt : UserPlaylists::find(state, *user, *provider, playlistId);
        // Returns void, so a branch can send the error and leave the handler in one statement.
        auto refuse = [&](const QString &why) { Reply::error(response, 400, why); };

        if (action == QLatin1String("like") || action == QLatin1String("unlike")) {
            if (!tracksOk)
                return refuse(QStringLiteral("trackIds must name tracks of the service"));
            setLiked(state, *user, *provider, songs, action == QLatin1String("like"));
        } else if (action == QLatin1String("create")) {
            if (name.isEmpty() || !tracksOk)
                return refuse(QStringLiteral("create needs a name and tracks"));
            // The playlist returned by create carries the id that its new row is stored under.
            setPlaylistRow(state, *user, *provider, UserPlaylists::create(state, *user, *provider, name, songs), true);
        } else if (action == QLatin1String("add") || action == QLatin1String("remove")) {
            if (!owned || !tracksOk)
                return refuse(QStringLiteral("this playlist can't be edited"));
            if (action == QLatin1String("add"))
                UserPlaylists::addSongs(state, *user, *provider, playlistId, songs);
            else
                UserPlaylists::removeSongs(state, *user, *provider, playlistId, songs);
            // Looked up again because owned predates the edit: for a playlist that grew from 10
            // songs to 12, it would write a track_count of 10. The lookup can be dereferenced
            // because owned was checked above and this action doesn't delete the playlist.
            setPlaylistRow(state, *user, *provider, *UserPlaylists::find(state, *user, *provider, playlistId), true);
        } else if (action == QLatin1String("rename")) {
            if (!owned || name.isEmpty())
                return refuse(QStringLiteral("this playlist can't be renamed"));
            UserPlaylists::rename(state, *user, *provider, playlistId, name);
            // Read again for the same reason: owned still has the old title.
            setPlaylistRow(state, *user, *provider, *UserPlaylists::find(state, *user, *provider, playlistId), true);
        } else if (action == QLatin1String("delete")) {
            if (!owned)
                return refuse(QStringLiteral("this playlist can't be deleted"));
            UserPlaylists::remove(state, *user, *provider, playlistId);
            // Here the earlier copy is the one to use, since a lookup after the removal would find
            // nothing. Only its id matters when the row is taken out.
            setPlaylistRow(state, *user, *provider, *owned, false);
        } else {
            return refuse(QStringLiteral("unknown action"));
        }
        // Reached only by actions that were carried out, as every refusal has returned before
        // this.
        Reply::json(response, QJsonObject{{"ok", true}});
    });

    // Erasing this computer's data: the account, its rows and its devices are gone.
    service.route("DELETE", "/api/device/data", [&](const httplib::Request &request, httplib::Response &response) {
        const auto user = Backend::requireUser(service, request, response);
        if (!user)
            return;
        // The hosted rows and the user's playlists are erased by separate calls, so both are
        // needed. user is already resolved, so the second call doesn't depend on the account still
        // being there.
        state.hosted().deleteUser(*user);
        UserPlaylists::forget(*user);
        Reply::empty(response, 204);
    });
}

} // namespace Routes
