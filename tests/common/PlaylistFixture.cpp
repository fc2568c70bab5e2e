#include "common/PlaylistFixture.h"

#include "common/HostedSignIn.h"
#include "common/MemoryStorage.h"
#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/Json.h"
#include "playlists/TrackCache.h"

#include <QJsonArray>

PlaylistFixture::PlaylistFixture()
{
    Config::setDictionaryForTesting(standin.configDictionary());
}

bool PlaylistFixture::newUser()
{
    if (!standin.isRunning())
        return false;
    // Pending cache writes finish first, because replacing the temporary folder below deletes the
    // previous one.
    TrackCache::waitForWrites();
    cache = std::make_unique<QTemporaryDir>();
    standin.clearFaults();
    user = standin.createUser({QStringLiteral("spotify"), QStringLiteral("apple_music"), QStringLiteral("deezer")},
                              QStringLiteral("Ada"));
    // A new client with its own empty storage carries no session over; it must be installed before
    // signInHostedClient(), which uses the current client.
    setHostedClientForTesting(std::make_unique<HostedClient>(standin.url(QStringLiteral("hosted")),
                                                             Standin::publicKey(), std::make_shared<MemoryStorage>()));
    const bool signedIn = signInHostedClient(user);
    // Cleared last, so the log starts without the requests made while signing in.
    standin.clearRequests();
    return signedIn;
}

PlaylistFixture::~PlaylistFixture()
{
    TrackCache::waitForWrites();
    setHostedClientForTesting(nullptr);
}

QList<RecordedRequest> PlaylistFixture::requests(const QByteArray &method, const QByteArray &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
        if (request.method == method && request.path() == path)
            matching.append(request);
    }
    return matching;
}

void PlaylistFixture::failNext(const QByteArray &method, const QByteArray &path, int status, int delayMs)
{
    standin.fault(QStringLiteral("backend"), method, path, status, QByteArrayLiteral("{\"error\":\"fault\"}"), delayMs, 1);
}

QList<QJsonObject> PlaylistFixture::ownedPlaylists(const QString &provider) const
{
    QByteArray body;
    standin.call(QStringLiteral("backend"), "GET", "/api/playlists?provider=" + provider.toUtf8(), {}, &body,
                 {{"Authorization", "Bearer " + user.accessToken.toUtf8()}});
    QList<QJsonObject> playlists;
    for (const QJsonValue &value : Json::parseObject(body).value(QStringLiteral("playlists")).toArray())
        playlists.append(value.toObject());
    return playlists;
}

QList<Track> PlaylistFixture::tracksOf(const QString &source) const
{
    QByteArray body;
    // The source is percent-encoded to survive as one query value: "spotify:t0" is sent as
    // "spotify%3At0".
    standin.call(QStringLiteral("backend"), "GET",
                 "/api/mobile/tracks?source=" + QUrl::toPercentEncoding(source), {}, &body,
                 {{"Authorization", "Bearer " + user.accessToken.toUtf8()}});
    return Json::requiredList<Track>(Json::parseObject(body), QStringLiteral("tracks"));
}
