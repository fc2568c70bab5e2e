/*
 * Builds a path or JSON body for each backend call, awaits request() and decodes the answer into a
 * typed value. Most calls go through getObject or postObject; sync and artist use request()
 * directly, since one ignores the answer's body and the other accepts a null answer. Free text is
 * escaped before it joins a query, while provider ids are appended as they are. Failures reach the
 * caller unchanged, except a 404 in artist and a 409 in connectAppleMusic, which become ordinary
 * results. Arguments are taken by value so that they stay alive in the coroutine across
 * suspensions.
 */
#include "core/ApiEndpoints.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/API.h"
#include "core/Json.h"
#include "core/Translation.h"

namespace API {

namespace {

QByteArray jsonBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QCoro::Task<QJsonObject> getObject(QString path)
{
    const QByteArray bytes = co_await request(std::move(path), "GET", std::nullopt);
    co_return Json::parseObject(bytes);
}

QCoro::Task<QJsonObject> postObject(QString path, QJsonObject body)
{
    const QByteArray bytes = co_await request(std::move(path), "POST", jsonBody(body));
    co_return Json::parseObject(bytes);
}

// A text that parses as a URL; an empty text does not.
std::optional<QUrl> parsedURL(const QString &text)
{
    // StrictMode refuses malformed text, such as a stray "%", where the default mode would repair
    // it and let a bad answer through as a URL.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

EditablePlaylist EditablePlaylist::fromJson(const QJsonObject &object)
{
    EditablePlaylist playlist;
    // An absent key would reach providerFromJson as an undefined value; checking first lets the
    // error say that the field is missing.
    if (!object.contains(QString::fromLatin1("provider")))
        throw DecodeError(QString::fromLatin1("provider: missing"));
    playlist.provider = providerFromJson(object.value(QString::fromLatin1("provider")));
    playlist.id = Json::requiredString(object, QString::fromLatin1("id"));
    playlist.title = Json::requiredString(object, QString::fromLatin1("title"));
    return playlist;
}

size_t qHash(const EditablePlaylist &playlist, size_t seed) noexcept
{
    // Hashes the same three fields that the defaulted operator== compares, so equal playlists hash
    // alike. The title counts: after a rename, a playlist no longer matches its old entry in a
    // hash container. A new field changes equality by itself but must be added here by hand.
    return qHashMulti(seed, providerId(playlist.provider), playlist.id, playlist.title);
}

LinkCounts LinkCounts::fromJson(const QJsonObject &object)
{
    return {Json::optionalInt64(object, QString::fromLatin1("tracks")),
            Json::optionalInt64(object, QString::fromLatin1("playlists"))};
}

QCoro::Task<QUrl> deezerPreview(QString trackId)
{
    const QJsonObject body = co_await getObject(QString::fromLatin1("/api/playback/deezer-preview?track=") + queryEscape(trackId));
    const std::optional<QUrl> url = parsedURL(Json::requiredString(body, QString::fromLatin1("preview")));
    // The HTTP exchange succeeded here, so status 0 and a short name mark an answer rejected for
    // its content.
    if (!url)
        throw ApiFailure(0, QString::fromLatin1("deezer-preview"));
    co_return *url;
}

QCoro::Task<LinkStart> startLink()
{
    // GCC 12 cannot keep an initializer list alive across co_await: build request bodies first.
    QJsonObject payload;
    payload.insert(QString::fromLatin1("provider"), QString::fromLatin1("spotify"));
    const QJsonObject body = co_await postObject(QString::fromLatin1("/api/mobile/link"), payload);
    const QString urlText = Json::requiredString(body, QString::fromLatin1("url"));
    const QString nonce = Json::requiredString(body, QString::fromLatin1("nonce"));
    const std::optional<QUrl> url = parsedURL(urlText);
    // Both values are checked before a LinkStart exists, so a caller never opens the link page
    // without a nonce to compare with the callback's.
    if (!url || nonce.isEmpty())
        throw ApiFailure(0, QString::fromLatin1("link"));
    LinkStart start;
    start.url = *url;
    start.nonce = nonce;
    co_return start;
}

QCoro::Task<QList<Track>> tracks(QString source)
{
    const QJsonObject body = co_await getObject(QString::fromLatin1("/api/mobile/tracks?source=") + queryEscape(source));
    co_return Json::requiredList<Track>(body, QString::fromLatin1("tracks"));
}

QCoro::Task<Explore> explore(std::optional<QString> genre)
{
    QString path = QString::fromLatin1("/api/mobile/explore");
    // Tests presence, not content: no genre gives the bare path, "" gives "?genre=" and "hip hop"
    // gives "?genre=hip%20hop".
    if (genre)
        path += QString::fromLatin1("?genre=") + queryEscape(*genre);
    co_return Explore::fromJson(co_await getObject(path));
}

QCoro::Task<QString> resolveApple(QString spotifyId)
{
    QJsonObject payload;
    payload.insert(QString::fromLatin1("spotifyId"), spotifyId);
    const QJsonObject body = co_await postObject(QString::fromLatin1("/api/playback/resolve-apple"), payload);
    co_return Json::requiredString(body, QString::fromLatin1("id"));
}

QCoro::Task<> sync(QList<MusicProvider> providers)
{
    QJsonArray wire;
    for (const MusicProvider provider : std::as_const(providers))
        wire.append(providerId(provider));
    QJsonObject object;
    object.insert(QString::fromLatin1("providers"), wire);
    // Any 2xx answer counts as success and its body is dropped. An empty provider list is still
    // sent, as {"providers":[]}.
    co_await request(QString::fromLatin1("/api/mobile/sync"), "POST", jsonBody(object));
}

QCoro::Task<LinkCounts> stats(MusicProvider provider)
{
    co_return LinkCounts::fromJson(co_await getObject(QString::fromLatin1("/api/mobile/stats?provider=") + providerId(provider)));
}

QCoro::Task<CatalogResults> search(QString query, std::optional<MusicProvider> provider)
{
    // Without the escape, "R&B" would end the value at "R" and start another parameter; it is sent
    // as "q=R%26B".
    QString path = QString::fromLatin1("/api/mobile/search?q=") + queryEscape(query);
    if (provider)
        path += QString::fromLatin1("&provider=") + providerId(*provider);
    co_return CatalogResults::fromJson(co_await getObject(path));
}

QCoro::Task<std::optional<ArtistPage>> artist(QString name)
{
    // The language is read before the first suspension, so a switch during the request does not
    // affect it. Any language but English asks for "fr".
    const QString path = QString::fromLatin1("/api/mobile/artist?name=") + queryEscape(name)
                         + QString::fromLatin1("&locale=") + (isEnglish() ? QString::fromLatin1("en") : QString::fromLatin1("fr"));
    QByteArray bytes;
    // Only the request is inside the try: a page that fails to decode must surface as an error,
    // not pass for an artist without a page.
    try {
        bytes = co_await request(path, "GET", std::nullopt);
    } catch (const ApiFailure &failure) {
        if (failure.status == 404)
            co_return std::nullopt;   // no page for this artist
        throw;
    }
    // Parsed as a plain value because a JSON null is a legitimate answer here, which has to be
    // told apart before an object is demanded.
    const QJsonValue answer = Json::parseValue(bytes);
    if (answer.isNull())
        co_return std::nullopt;
    co_return ArtistPage::fromJson(Json::toObject(answer, QString::fromLatin1("artist")));
}

QCoro::Task<QList<EditablePlaylist>> playlists(MusicProvider provider)
{
    const QJsonObject body = co_await getObject(QString::fromLatin1("/api/playlists?provider=") + providerId(provider));
    co_return Json::requiredList<EditablePlaylist>(body, QString::fromLatin1("playlists"));
}

QCoro::Task<QString> completeLink(QString receipt)
{
    QJsonObject payload;
    payload.insert(QString::fromLatin1("receipt"), receipt);
    const QJsonObject body = co_await postObject(QString::fromLatin1("/api/mobile/link/complete"), payload);
    co_return Json::requiredString(body, QString::fromLatin1("outcome"));
}

QCoro::Task<QString> appleMusicDeveloperToken()
{
    const QJsonObject body = co_await getObject(QString::fromLatin1("/api/connections/apple-music/token"));
    co_return Json::requiredString(body, QString::fromLatin1("developerToken"));
}

QCoro::Task<QString> connectAppleMusic(QString musicUserToken)
{
    // Declared outside the try so that the outcome is read after it. A 409 yields "taken" in place
    // of the backend's outcome, so callers handle one kind of string; other statuses are rethrown.
    QJsonObject body;
    try {
        QJsonObject payload;
        payload.insert(QString::fromLatin1("musicUserToken"), musicUserToken);
        body = co_await postObject(QString::fromLatin1("/api/connections/apple-music"), payload);
    } catch (const ApiFailure &failure) {
        if (failure.status == 409)
            co_return QString::fromLatin1("taken");   // the account is linked to another user
        throw;
    }
    co_return Json::requiredString(body, QString::fromLatin1("outcome"));
}

} // namespace API
