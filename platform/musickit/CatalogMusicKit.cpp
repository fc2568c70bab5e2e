/*
 * Fetches songs from a web catalogue, managing the tokens and the storefront that its requests
 * depend on. catalogSongs and learnStorefront build a URL, sendAuthorized adds the tokens and
 * decides what a refusal means, and send makes the single exchange and turns transport failures
 * into MusicKitError. The tokens and the storefront are shared by overlapping coroutines, and
 * during a co_await they may change or the object may be destroyed. Coroutines therefore hold a
 * QPointer to this and check it before touching members again. m_userGeneration tells an answer
 * obtained for an earlier user token from a current one.
 */
#include "musickit/CatalogMusicKit.h"

#include "musickit/PreviewMusicKitPlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

#include <qcoro/qcorofuture.h>

namespace {
constexpr auto requestTimeoutMs = 30000;

QUrl endpoint(const QUrl &base, const QString &path)
{
    // Trailing slashes of the base path are dropped because `path` brings its own: "/api/" and
    // "/v1/me" give "/api/v1/me".
    QUrl url = base;
    QString prefix = url.path();
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}

QString requiredString(const QJsonObject &object, const QString &key)
{
    // A missing key reads as undefined, which is not a string either, so it throws the same error.
    // An empty string passes.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw MusicKitError(MusicKitError::other, "catalogue answer: bad " + key.toUtf8());
    return value.toString();
}

bool isStorefront(const QString &code)
{
    // Lower-case ASCII only: "gb" passes, "GB" and "gbr" do not. This also keeps slashes and other
    // path characters out of the request path.
    return code.size() == 2 && code.at(0) >= u'a' && code.at(0) <= u'z' && code.at(1) >= u'a' && code.at(1) <= u'z';
}

// The error of a coroutine that resumes after its CatalogMusicKit was destroyed; it is thrown
// before any member is used.
MusicKitError gone()
{
    return MusicKitError(MusicKitError::other, "music layer gone");
}
} // namespace

CatalogMusicKit::CatalogMusicKit(Setup setup, QObject *parent)
    : MusicKit(parent), m_setup(std::move(setup)), m_player(new PreviewMusicKitPlayer(this))
{
    // The code goes into request paths: anything else than a plain code falls back to the default.
    if (!isStorefront(m_setup.storefront))
        m_setup.storefront = QStringLiteral("us");
}

CatalogMusicKit::~CatalogMusicKit() = default;

QCoro::Task<MusicAuthorizationStatus> CatalogMusicKit::requestAuthorization()
{
    co_return MusicAuthorizationStatus::authorized;
}

QCoro::Task<MusicSubscription> CatalogMusicKit::currentSubscription()
{
    co_return MusicSubscription{true};
}

MusicKitPlayer &CatalogMusicKit::player()
{
    return *m_player;
}

QString CatalogMusicKit::storefront() const
{
    return m_userStorefront.value_or(m_setup.storefront);
}

QCoro::Task<QString> CatalogMusicKit::developerToken(bool fresh)
{
    // Dropped before the fetch, so that if the fetch fails, the next caller fetches again instead
    // of getting the refused token.
    if (fresh)
        m_developerToken.reset();
    if (m_developerToken)
        co_return QString(*m_developerToken);   // a copy: QCoro moves from an lvalue it is handed
    if (!m_setup.developerToken)
        throw MusicKitError(MusicKitError::developerToken, "no developer token source");
    QPointer<CatalogMusicKit> self(this);
    const QString token = co_await m_setup.developerToken();
    if (!self)
        throw gone();
    // An empty token is never kept, so the next call asks the source again.
    if (token.isEmpty())
        throw MusicKitError(MusicKitError::developerToken, "empty developer token");
    m_developerToken = token;
    co_return token;
}

QCoro::Task<MusicKitReply> CatalogMusicKit::send(QNetworkRequest request)
{
    // Without a catalogue address this build has no credentials for it.
    if (!m_setup.baseURL.isValid() || m_setup.baseURL.isEmpty() || !m_setup.sender)
        throw MusicKitError(MusicKitError::developerToken, "no catalogue configured");
    request.setTransferTimeout(requestTimeoutMs);
    MusicKitReply reply;
    try {
        reply = co_await m_setup.sender(request);
    } catch (const MusicKitError &) {
        // The sender's own MusicKitError keeps its kind; anything else it throws counts as a
        // network failure.
        throw;
    } catch (...) {
        throw MusicKitError(MusicKitError::network, "catalogue unreachable");
    }
    if (!reply.isHttp)
        throw MusicKitError(MusicKitError::other, "catalogue answer is not HTTP");
    // Any HTTP status is returned as it is; judging it is left to sendAuthorized.
    co_return reply;
}

QCoro::Task<MusicKitReply> CatalogMusicKit::sendAuthorized(QUrl url, bool inUsersName)
{
    QPointer<CatalogMusicKit> self(this);
    // At most two passes. The first uses the kept developer token; after a 401 the second calls
    // developerToken(true) for a fresh one, and a second 401 throws.
    for (bool retried = false;; retried = true) {
        const QString developer = co_await developerToken(retried);
        if (!self)
            throw gone();
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer " + developer.toUtf8());
        // A copy of the token this request carries, so that a refusal can be matched against the
        // token held when the answer arrives.
        const std::optional<QString> userToken = m_userToken;
        if (userToken)
            request.setRawHeader("Music-User-Token", userToken->toUtf8());
        const MusicKitReply reply = co_await send(request);
        if (!self)
            throw gone();
        // A bad developer token is a 401; a 403 on a request in the user's name is the service
        // refusing the user token (revoked or expired): a fresh developer token would not help.
        if (reply.status == 403 && inUsersName && userToken) {
            // If the user has authorised again while the request was out, the member holds a newer
            // token, which this refusal says nothing about and which must survive.
            if (m_userToken == userToken)
                co_await forgetUser();
            throw MusicKitError(MusicKitError::other, "catalogue refused the music user token");
        }
        // A 403 on a plain catalogue request also lands here, even when a user token was sent
        // along, and is treated as a developer token refusal.
        if (reply.status == 401 || reply.status == 403) {
            // A kept token may have expired: one fresh one, then the refusal stands.
            if (!retried)
                continue;
            throw MusicKitError(MusicKitError::developerToken, "catalogue refused the developer token");
        }
        if (reply.status < 200 || reply.status > 299)
            throw MusicKitError(MusicKitError::other, "catalogue status " + QByteArray::number(reply.status));
        co_return reply;
    }
}

QCoro::Task<QList<MusicKitSong>> CatalogMusicKit::catalogSongs(QStringList ids)
{
    QPointer<CatalogMusicKit> self(this);
    // Must come before the storefront is chosen: the kept token decides whether the request goes
    // out in the user's storefront and with their token.
    co_await awaitKeptUserToken();
    if (!self)
        throw gone();
    // learnStorefront swallows a MusicKitError, so a failure here does not stop the song request;
    // it goes to the configured storefront.
    if (m_userToken && !m_userStorefront) {
        co_await learnStorefront();
        if (!self)
            throw gone();
    }
    QUrl url = endpoint(m_setup.baseURL, QStringLiteral("/v1/catalog/%1/songs").arg(storefront()));
    QStringList encoded;
    // Each id is encoded before joining, so a comma inside an id cannot pass for a separator:
    // "a,b" and "c" become "a%2Cb,c".
    for (const auto &id : ids)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ids"), encoded.join(u','));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const MusicKitReply reply = co_await sendAuthorized(url);
    co_return decodeSongs(reply.body);
}

QCoro::Task<QString> CatalogMusicKit::authorizeUser()
{
    if (!m_setup.authorizeUser)
        throw MusicKitError(MusicKitError::other, "no user authorisation on this build");
    QPointer<CatalogMusicKit> self(this);
    const QString developer = co_await developerToken(false);
    if (!self)
        throw gone();
    const QString token = co_await m_setup.authorizeUser(developer);
    if (!self)
        throw gone();
    if (token.isEmpty())
        throw MusicKitError(MusicKitError::other, "authorisation without a user token");
    // The bump, the new token and the storefront reset happen without a co_await between them, so
    // no other coroutine sees a new token beside the old user's storefront. The bump also makes a
    // running read of the kept token or storefront request discard its result.
    ++m_userGeneration;
    m_userToken = token;
    m_userStorefront.reset();
    if (!m_keptUserTokenRead)
        m_keptUserTokenRead = QtFuture::makeReadyFuture();   // nothing older is worth reading now
    if (m_setup.userTokens.write) {
        try {
            co_await m_setup.userTokens.write(token);
        } catch (...) {
            // Kept for this run all the same; the next run asks for a link again.
        }
        if (!self)
            throw gone();
    }
    // Awaited before returning, so that the first song request after authorising can already use
    // the user's storefront.
    co_await learnStorefront();
    co_return token;
}

QCoro::Task<> CatalogMusicKit::forgetUser()
{
    // The bump keeps a read or storefront request still under way from bringing back what is
    // dropped here.
    ++m_userGeneration;
    m_userToken.reset();
    m_userStorefront.reset();
    // Later requests need not wait for a read whose result would be discarded, nor start one.
    // Those already waiting hold their own copy of the old future.
    if (!m_keptUserTokenRead || !m_keptUserTokenRead->isFinished())
        m_keptUserTokenRead = QtFuture::makeReadyFuture();
    if (!m_setup.userTokens.erase)
        co_return;
    const auto erase = m_setup.userTokens.erase;   // the layer may go while the store works
    try {
        co_await erase();
    } catch (...) {
        // Nothing better to do: the token is gone from this run at least.
    }
}

QCoro::Task<> CatalogMusicKit::awaitKeptUserToken()
{
    if (!m_keptUserTokenRead) {
        if (!m_setup.userTokens.read) {
            m_keptUserTokenRead = QtFuture::makeReadyFuture();
            co_return;
        }
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        // Stored before the read starts, because the coroutine called next runs at once up to its
        // first suspension, and a request arriving meanwhile must find this future instead of
        // starting a second read.
        m_keptUserTokenRead = done->future();
        readKeptUserToken(done);   // runs on by itself; every request waits for the same read
    }
    // A copy, since forgetUser may replace the member while this coroutine waits.
    const QFuture<void> read = *m_keptUserTokenRead;
    if (read.isFinished())
        co_return;
    QPointer<CatalogMusicKit> self(this);
    co_await read;
    if (!self)
        throw gone();
}

QCoro::Task<> CatalogMusicKit::readKeptUserToken(std::shared_ptr<QPromise<void>> done)
{
    QPointer<CatalogMusicKit> self(this);
    // Taken before the read; a different value afterwards means that the user token was set or
    // dropped in between.
    const int generation = m_userGeneration;
    // Copied so that the function and what it captures outlive this object if it is destroyed
    // during the read.
    const auto read = m_setup.userTokens.read;
    std::optional<QString> kept;
    try {
        kept = co_await read();
    } catch (...) {
        // An unreadable keychain: this run goes without the user token.
    }
    // Signed out or authorised again meanwhile: what was read is stale.
    if (self && generation == m_userGeneration && kept && !kept->isEmpty())
        m_userToken = kept;
    // Reached after a failed read and with the object gone too, since waiting requests resume only
    // when this future finishes. It comes after the token is set, so that they see it.
    done->finish();
}

QCoro::Task<> CatalogMusicKit::learnStorefront()
{
    QPointer<CatalogMusicKit> self(this);
    const int generation = m_userGeneration;
    std::optional<QString> found;
    try {
        // Passing true marks the request as made in the user's name: a 403 then forgets the user
        // token instead of fetching a new developer token.
        const MusicKitReply reply =
            co_await sendAuthorized(endpoint(m_setup.baseURL, QStringLiteral("/v1/me/storefront")), true);
        found = decodeStorefront(reply.body);
    } catch (const MusicKitError &) {
        // The configured storefront serves meanwhile; the next catalogue request asks again.
    }
    // The storefront belongs to the token it was asked with.
    if (self && found && generation == m_userGeneration)
        m_userStorefront = found;
}

std::optional<QString> CatalogMusicKit::decodeStorefront(const QByteArray &body)
{
    // Broken JSON, a missing "data" or a wrong type each end as an empty array here, so a bad
    // answer gives none rather than an exception.
    const QJsonArray data = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray();
    if (data.isEmpty())
        return std::nullopt;
    const QString code = data.first().toObject().value(QStringLiteral("id")).toString();
    if (!isStorefront(code))
        return std::nullopt;
    return code;
}

QList<MusicKitSong> CatalogMusicKit::decodeSongs(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Unlike decodeStorefront, this throws on a malformed answer, so that a broken reply is not
    // mistaken for an empty result.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw MusicKitError(MusicKitError::other, "catalogue answer is not JSON");
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!data.isArray())
        throw MusicKitError(MusicKitError::other, "catalogue answer without data");
    QList<MusicKitSong> songs;
    for (const QJsonValue &value : data.toArray()) {
        if (!value.isObject())
            throw MusicKitError(MusicKitError::other, "catalogue item is not an object");
        const QJsonObject item = value.toObject();
        // Checked before the required fields, so entries of another type are skipped whatever they
        // contain.
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("songs"))
            continue;
        const QJsonObject attributes = item.value(QStringLiteral("attributes")).toObject();
        MusicKitSong song;
        // Id, title and artist are required, and one song lacking any of them fails the whole
        // answer. The remaining fields fall back to empty or 0.
        song.id = requiredString(item, QStringLiteral("id"));
        song.title = requiredString(attributes, QStringLiteral("name"));
        song.artistName = requiredString(attributes, QStringLiteral("artistName"));
        song.albumTitle = attributes.value(QStringLiteral("albumName")).toString();
        // Milliseconds to seconds: 215500 gives 215.5, and a missing value gives 0.
        song.duration = attributes.value(QStringLiteral("durationInMillis")).toDouble() / 1000.0;
        QString artwork = attributes.value(QStringLiteral("artwork")).toObject().value(QStringLiteral("url")).toString();
        // The address is a template with placeholders for the size: "{w}x{h}" becomes "600x600".
        artwork.replace(QStringLiteral("{w}"), QStringLiteral("600")).replace(QStringLiteral("{h}"), QStringLiteral("600"));
        song.artworkURL = QUrl(artwork);
        const QJsonArray previews = attributes.value(QStringLiteral("previews")).toArray();
        // Only the first preview is used; a song without one keeps an empty previewURL.
        if (!previews.isEmpty())
            song.previewURL = QUrl(previews.first().toObject().value(QStringLiteral("url")).toString());
        songs.append(song);
    }
    return songs;
}
