#include "musickit/CatalogMusicKit.h"

#include "musickit/PreviewMusicKitPlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {
constexpr auto requestTimeoutMs = 30000;

QUrl endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString prefix = url.path();
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}

QString requiredString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw MusicKitError(MusicKitError::other, "catalogue answer: bad " + key.toUtf8());
    return value.toString();
}
} // namespace

CatalogMusicKit::CatalogMusicKit(QUrl baseURL, MusicKitSender sender, QObject *parent)
    : MusicKit(parent), m_baseURL(std::move(baseURL)), m_sender(std::move(sender)),
      m_player(new PreviewMusicKitPlayer(this))
{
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

QCoro::Task<MusicKitReply> CatalogMusicKit::send(QNetworkRequest request)
{
    // Without a catalogue address this build has no credentials for it.
    if (!m_baseURL.isValid() || m_baseURL.isEmpty() || !m_sender)
        throw MusicKitError(MusicKitError::developerToken, "no catalogue configured");
    request.setTransferTimeout(requestTimeoutMs);
    MusicKitReply reply;
    try {
        reply = co_await m_sender(request);
    } catch (const MusicKitError &) {
        throw;
    } catch (...) {
        throw MusicKitError(MusicKitError::network, "catalogue unreachable");
    }
    if (!reply.isHttp)
        throw MusicKitError(MusicKitError::other, "catalogue answer is not HTTP");
    if (reply.status == 401 || reply.status == 403)
        throw MusicKitError(MusicKitError::developerToken, "catalogue refused the developer token");
    if (reply.status < 200 || reply.status > 299)
        throw MusicKitError(MusicKitError::other, "catalogue status " + QByteArray::number(reply.status));
    co_return reply;
}

QCoro::Task<QList<MusicKitSong>> CatalogMusicKit::catalogSongs(QStringList ids)
{
    QUrl url = endpoint(m_baseURL, QStringLiteral("/v1/catalog/%1/songs").arg(QLatin1String(storefront)));
    QStringList encoded;
    for (const auto &id : ids)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ids"), encoded.join(u','));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    const MusicKitReply reply = co_await send(request);
    co_return decodeSongs(reply.body);
}

QList<MusicKitSong> CatalogMusicKit::decodeSongs(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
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
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("songs"))
            continue;
        const QJsonObject attributes = item.value(QStringLiteral("attributes")).toObject();
        MusicKitSong song;
        song.id = requiredString(item, QStringLiteral("id"));
        song.title = requiredString(attributes, QStringLiteral("name"));
        song.artistName = requiredString(attributes, QStringLiteral("artistName"));
        song.albumTitle = attributes.value(QStringLiteral("albumName")).toString();
        song.duration = attributes.value(QStringLiteral("durationInMillis")).toDouble() / 1000.0;
        QString artwork = attributes.value(QStringLiteral("artwork")).toObject().value(QStringLiteral("url")).toString();
        artwork.replace(QStringLiteral("{w}"), QStringLiteral("600")).replace(QStringLiteral("{h}"), QStringLiteral("600"));
        song.artworkURL = QUrl(artwork);
        const QJsonArray previews = attributes.value(QStringLiteral("previews")).toArray();
        if (!previews.isEmpty())
            song.previewURL = QUrl(previews.first().toObject().value(QStringLiteral("url")).toString());
        songs.append(song);
    }
    return songs;
}

QCoro::Task<QString> CatalogMusicKit::userToken(QString developerToken)
{
    QNetworkRequest request(endpoint(m_baseURL, QStringLiteral("/v1/me/token")));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + developerToken.toUtf8());
    const MusicKitReply reply = co_await send(request);
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    const QJsonValue token = document.object().value(QStringLiteral("musicUserToken"));
    if (!token.isString() || token.toString().isEmpty())
        throw MusicKitError(MusicKitError::other, "token answer without musicUserToken");
    co_return token.toString();
}
