// The stand-in itself: its ports, its request log, its faults and the hosted service's rule that a
// user reaches only their own rows. The app's clients rely on all four in their tests.

#include "common/Standin.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {

// What a test needs from a reply, copied out so that the reply itself can be deleted. The status
// stays 0 when no HTTP answer arrived, which no expected status equals.
struct Answer {
    int status = 0;
    QByteArray body;
    // finish() stores the names in lower case, so any spelling finds the value. A missing header
    // reads as empty, and mediaByteRanges() uses that to check that one was not sent.
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

// Returns while the request is still in flight, so a test can have two open at once. Each reply
// has to be handed to finish(), which waits for it and disposes of it.
QNetworkReply *start(QNetworkAccessManager &manager, const QByteArray &verb, const QUrl &url, const QByteArray &body = {},
                     const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The bodies sent here are all JSON; a request without one carries no content type.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return manager.sendCustomRequest(request, verb, body);
}

// Waits for the reply, copies it into an Answer and schedules its deletion, so the pointer must
// not be used afterwards.
Answer finish(QNetworkReply *reply)
{
    // A reply can finish while the event loop runs for another one. Its signal would not come
    // again, and waiting for it would cost the full 20 seconds.
    if (!reply->isFinished()) {
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(20000);
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return answer;
}

// The blocking form, for tests that need one answer before the next request.
Answer send(QNetworkAccessManager &manager, const QByteArray &verb, const QUrl &url, const QByteArray &body = {},
            const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    return finish(start(manager, verb, url, body, headers));
}

QUrl at(const Standin &standin, const QString &service, const QString &pathAndQuery)
{
    // The caller passes the path and query already escaped. Strict parsing makes a malformed
    // escape an invalid URL instead of quietly repairing it, so the target in the log can be
    // compared with the one given here.
    return QUrl(standin.url(service).toString() + pathAndQuery, QUrl::StrictMode);
}

// The hosted service is given two things: the public key for the application and the bearer for
// the user whose rows are meant.
QList<QPair<QByteArray, QByteArray>> hostedHeaders(const QString &token)
{
    return {{"apikey", Standin::publicKey().toUtf8()}, {"Authorization", "Bearer " + token.toUtf8()}};
}

} // namespace

class StandinTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_standin.isRunning());
    }

    // Runs before each data row too. A fault set with -1 would otherwise go on answering in the
    // next row, and the exact request counts would include earlier traffic.
    void init()
    {
        m_standin.clearFaults();
        m_standin.clearRequests();
    }

    void everyServiceHasItsOwnPort()
    {
        // The set drops duplicates, so two services on the same port leave it smaller than the
        // list of services.
        QSet<int> ports;
        for (const QString &service : Standin::services()) {
            QVERIFY2(m_standin.port(service) > 0, qPrintable(service));
            ports.insert(m_standin.port(service));
            QByteArray body;
            // The ping names the service behind the port, which catches two ports that are
            // distinct but swapped.
            QCOMPARE(m_standin.call(service, "GET", "/__standin/ping", {}, &body), 200);
            QCOMPARE(QJsonDocument::fromJson(body).object().value("service").toString(), service);
        }
        QCOMPARE(ports.size(), Standin::services().size());
        // The app reads its addresses from this dictionary, so they have to lead to the same ports
        // as url().
        const auto config = m_standin.configDictionary();
        QCOMPARE(config.value("OrbelSupabaseURL"), m_standin.url("hosted").toString());
        QCOMPARE(config.value("OrbelUpdateFeedURL"), m_standin.url("backend").toString() + "/appcast.xml");
    }

    // The escapes matter: a log that decoded its targets would turn "a%20b%26c" into "a b&c",
    // where the ampersand looks like the start of another parameter.
    void requestsAreRecordedRaw_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("escaped query kept as sent") << QByteArray("GET") << "backend"
                                                    << "/api/mobile/tracks?source=deezer%3Aalbum%3A12" << QByteArray();
        QTest::newRow("space and ampersand") << QByteArray("GET") << "lyrics" << "/api/get?track_name=a%20b%26c" << QByteArray();
        QTest::newRow("body of a put") << QByteArray("PUT") << "spotify" << "/v1/me/player/seek?position_ms=12345"
                                       << QByteArray("{\"x\":1}");
    }

    void requestsAreRecordedRaw()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, service);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        // The answer is ignored, since only what was logged counts here, whatever the route makes
        // of the request.
        send(m_manager, verb, at(m_standin, service, target), body, {{"X-Probe", "yes"}});

        const QList<RecordedRequest> requests = m_standin.requests(service);
        QCOMPARE(requests.size(), 1);   // the control calls are not in the log
        const RecordedRequest &request = requests.first();
        QCOMPARE(request.method, verb);
        QCOMPARE(request.target, target.toUtf8());
        QCOMPARE(request.requestLine(), verb + ' ' + target.toUtf8() + " HTTP/1.1");
        // Sent as "X-Probe" and looked up in lower case: the name's case must not matter.
        QCOMPARE(request.header("x-probe"), QByteArray("yes"));
        QVERIFY(!request.hasHeader("Authorization"));
        QCOMPARE(request.body, body);

        m_standin.clearRequests();
        QVERIFY(m_standin.requests(service).isEmpty());
    }

    // Each status is the expected answer to one GET of /appcast.xml, in order. A count of -1 never
    // runs out, while 1 covers a single request. A path matches exactly unless it ends in a star,
    // so "/app*" catches the feed and "/appcast" does not.
    void faultsAnswerInsteadOfTheRoute_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("times");
        QTest::addColumn<QList<int>>("statuses");
        const QByteArray appcast = "/appcast.xml";
        QTest::newRow("every time") << QByteArray("GET") << appcast << -1 << QList<int>{503, 503};
        QTest::newRow("once") << QByteArray("GET") << appcast << 1 << QList<int>{503, 200};
        QTest::newRow("any method") << QByteArray("*") << appcast << 1 << QList<int>{503, 200};
        QTest::newRow("other method untouched") << QByteArray("POST") << appcast << -1 << QList<int>{200, 200};
        QTest::newRow("prefix") << QByteArray("GET") << QByteArray("/app*") << -1 << QList<int>{503, 503};
        QTest::newRow("other path untouched") << QByteArray("GET") << QByteArray("/appcast") << -1 << QList<int>{200, 200};
    }

    void faultsAnswerInsteadOfTheRoute()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, times);
        QFETCH(QList<int>, statuses);
        m_standin.fault("backend", method, path, 503, "{\"error\":\"down\"}", 0, times);
        // With {503, 200}, the first request uses up the only fault and the second gets the feed
        // from the route.
        for (int expected : statuses) {
            const Answer answer = send(m_manager, "GET", at(m_standin, "backend", "/appcast.xml"));
            QCOMPARE(answer.status, expected);
            if (expected == 503)
                QCOMPARE(answer.body, QByteArray("{\"error\":\"down\"}"));
        }
        // Requests answered by a fault are still recorded.
        QCOMPARE(m_standin.requests("backend").size(), statuses.size());
    }

    void aDelayHoldsOnlyItsOwnRequest()
    {
        m_standin.delay("lyrics", "GET", "/api/search", 1500);
        QElapsedTimer clock;
        clock.start();
        // Only started, not awaited: the delayed request has to be open while the next one is sent
        // and answered.
        QNetworkReply *slow = start(m_manager, "GET", at(m_standin, "lyrics", "/api/search?q=minuit"));
        const Answer fast = send(m_manager, "GET", at(m_standin, "lyrics", "/api/get?track_name=x&artist_name=y"));
        // The route's own answer for a track it does not have, which is enough to show that the
        // request got through.
        QCOMPARE(fast.status, 404);
        QVERIFY2(clock.elapsed() < 1000, "a delayed route held up another request");
        const Answer delayed = finish(slow);
        QCOMPARE(delayed.status, 200);   // status 0: delay, then the route's own answer
        // The clock started before the request did, so the whole 1500 ms delay falls inside it;
        // 100 ms are left as slack for timers.
        QVERIFY(clock.elapsed() >= 1400);
    }

    void hostedRowsBelongToTheirUser()
    {
        const StandinUser alice = m_standin.createUser();
        const StandinUser bob = m_standin.createUser();
        const QUrl pins = at(m_standin, "hosted", "/rest/v1/pinned_playlists");
        // The row names no user. The service takes the owner from the bearer, as the stored
        // user_id shows further down.
        QCOMPARE(send(m_manager, "POST", pins, R"({"source":"spotify:playlist:a"})", hostedHeaders(alice.accessToken)).status, 201);

        // Bob neither sees nor deletes Alice's pin, and cannot write a row in her name.
        const Answer read = send(m_manager, "GET", at(m_standin, "hosted", "/rest/v1/pinned_playlists?select=source"), {},
                                 hostedHeaders(bob.accessToken));
        QCOMPARE(read.status, 200);
        // Another user's rows are filtered out, not refused: the read succeeds and is empty.
        QCOMPARE(read.body, QByteArray("[]"));
        // A delete that matches nothing also answers 204, so this status alone proves little. The
        // stored rows read below show that the pin survived.
        QCOMPARE(send(m_manager, "DELETE", at(m_standin, "hosted", "/rest/v1/pinned_playlists?source=eq.spotify%3Aplaylist%3Aa"),
                      {}, hostedHeaders(bob.accessToken)).status, 204);
        const QByteArray forged = "{\"source\":\"x\",\"user_id\":\"" + alice.id.toUtf8() + "\"}";
        QCOMPARE(send(m_manager, "POST", pins, forged, hostedHeaders(bob.accessToken)).status, 403);

        // Read without a user, so rows of every owner count. A single row means that the delete
        // removed nothing and the forged insert added nothing.
        const QJsonArray stored = m_standin.rows("pinned_playlists");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().toObject().value("user_id").toString(), alice.id);

        // Alice's own filtered read, with the exact count.
        const Answer mine = send(m_manager, "GET",
                                 at(m_standin, "hosted", "/rest/v1/pinned_playlists?select=source&source=eq.spotify%3Aplaylist%3Aa"),
                                 {}, hostedHeaders(alice.accessToken) << qMakePair(QByteArray("Prefer"), QByteArray("count=exact")));
        QCOMPARE(mine.body, QByteArray(R"([{"source":"spotify:playlist:a"}])"));
        // Rows 0 to 0 out of 1 in total; the total is there because the request asked for an exact
        // count.
        QCOMPARE(mine.header("Content-Range"), QByteArray("0-0/1"));
    }

    // A missing header and an empty bearer differ: the first is the anonymous role and gets an
    // empty list, the second is refused. USER stands for a token that exists only once the test
    // has created its user.
    void hostedBearers_data()
    {
        QTest::addColumn<QByteArray>("authorization");   // "-": no header at all
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no header is the anonymous role") << QByteArray("-") << 200 << QByteArray("[]");
        QTest::newRow("public key is the anonymous role") << QByteArray("Bearer standin-public-key") << 200 << QByteArray("[]");
        QTest::newRow("empty bearer") << QByteArray("Bearer ") << 401 << QByteArray();
        QTest::newRow("unknown bearer") << QByteArray("Bearer abc") << 401 << QByteArray();
        QTest::newRow("another scheme") << QByteArray("Basic abc") << 401 << QByteArray();
        QTest::newRow("the user's token, any case") << QByteArray("bearer USER") << 200 << QByteArray(R"([{"display_name":"Léa"}])");
    }

    void hostedBearers()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The profile exists in every row of the table, so an empty list means that it was hidden
        // from the anonymous role, not that there was nothing to find.
        const StandinUser user = m_standin.createUser({}, QStringLiteral("Léa"));
        QList<QPair<QByteArray, QByteArray>> headers{{"apikey", Standin::publicKey().toUtf8()}};
        if (authorization != "-")
            headers.append({"Authorization", QByteArray(authorization).replace("USER", user.accessToken.toUtf8())});
        QByteArray answer;
        QCOMPARE(m_standin.call("hosted", "GET", "/rest/v1/profiles?select=display_name", {}, &answer, headers), status);
        // An empty expectation means the body is not compared; the refused rows check the status
        // alone.
        if (!body.isEmpty())
            QCOMPARE(answer, body);
    }

    // Follows one link from start to finish: the backend hands out a page and a nonce, the page
    // redirects with a receipt, the receipt completes the link, and the sync then fills the rows
    // that the statistics count.
    void linkCallbackThenSyncFillsTheTables()
    {
        // A short sync keeps the wait further down well within its 5 seconds.
        m_standin.setSettings(QJsonObject{{"syncDurationMs", 300}});
        const StandinUser user = m_standin.createUser();
        const QList<QPair<QByteArray, QByteArray>> bearer{{"Authorization", "Bearer " + user.accessToken.toUtf8()}};
        const Answer started = send(m_manager, "POST", at(m_standin, "backend", "/api/mobile/link"), R"({"provider":"spotify"})", bearer);
        QCOMPARE(started.status, 200);
        const QJsonObject link = QJsonDocument::fromJson(started.body).object();

        // The authorisation page ends on the app's callback, with the nonce and a receipt.
        QNetworkRequest request(QUrl(link.value("url").toString()));
        // The test reads the 302 and its Location itself, and the callback's scheme is not one the
        // manager could fetch.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const Answer page = finish(m_manager.get(request));
        QCOMPARE(page.status, 302);
        const QUrl callback(QString::fromUtf8(page.header("Location")));
        QCOMPARE(callback.scheme(), QStringLiteral("pova"));
        QCOMPARE(callback.host(), QStringLiteral("linked"));
        const QUrlQuery query(callback);
        // The nonce ties this callback to the link started above.
        QCOMPARE(query.queryItemValue("nonce"), link.value("nonce").toString());
        QCOMPARE(query.queryItemValue("service"), QStringLiteral("spotify"));
        QCOMPARE(query.queryItemValue("status"), QStringLiteral("confirm"));
        QCOMPARE(finish(m_manager.get(request)).status, 400);   // the page is good once

        const QByteArray receipt = "{\"receipt\":\"" + query.queryItemValue("receipt").toUtf8() + "\"}";
        const QUrl complete = at(m_standin, "backend", "/api/mobile/link/complete");
        QCOMPARE(QJsonDocument::fromJson(send(m_manager, "POST", complete, receipt, bearer).body).object().value("outcome").toString(),
                 QStringLiteral("connected"));
        QCOMPARE(QJsonDocument::fromJson(send(m_manager, "POST", complete, receipt, bearer).body).object().value("outcome").toString(),
                 QStringLiteral("failed"));   // a receipt completes one link only

        // The sync that follows fills the library, then marks the service synced.
        QTRY_VERIFY_WITH_TIMEOUT(!m_standin.rows("music_connections", user.id).first().toObject().value("last_synced_at").isNull(), 5000);
        int saved = 0;
        // The comparison adds 1 for a saved track and 0 for any other kind of item.
        for (const QJsonValue &row : m_standin.rows("library_items", user.id))
            saved += row.toObject().value("kind").toString() == QLatin1String("saved_track");
        // Without this, an empty library would pass the next comparison as 0 against 0.
        QVERIFY(saved > 0);
        const Answer stats = send(m_manager, "GET", at(m_standin, "backend", "/api/mobile/stats?provider=spotify"), {}, bearer);
        QCOMPARE(QJsonDocument::fromJson(stats.body).object().value("tracks").toInt(), saved);
        // init() does not reset settings, so the longer sync is put back for the tests that
        // follow.
        m_standin.setSettings(QJsonObject{{"syncDurationMs", 3000}});
    }

    void expiredAccessTokensAreRefused()
    {
        // The last argument gives the access token a life that the wait below outlasts, yet long
        // enough for the first read.
        const StandinUser user = m_standin.createUser({}, {}, true, 1);
        const QUrl profile = at(m_standin, "hosted", "/rest/v1/profiles?select=display_name");
        QCOMPARE(send(m_manager, "GET", profile, {}, hostedHeaders(user.accessToken)).status, 200);
        QTest::qWait(2100);
        QCOMPARE(send(m_manager, "GET", profile, {}, hostedHeaders(user.accessToken)).status, 401);

        // A refresh token is good for one refresh.
        const QUrl token = at(m_standin, "hosted", "/auth/v1/token?grant_type=refresh_token");
        const QByteArray body = "{\"refresh_token\":\"" + user.refreshToken.toUtf8() + "\"}";
        const QList<QPair<QByteArray, QByteArray>> key{{"apikey", Standin::publicKey().toUtf8()}};
        const Answer refreshed = send(m_manager, "POST", token, body, key);
        QCOMPARE(refreshed.status, 200);
        const QString fresh = QJsonDocument::fromJson(refreshed.body).object().value("access_token").toString();
        QCOMPARE(send(m_manager, "GET", profile, {}, hostedHeaders(fresh)).status, 200);
        QCOMPARE(send(m_manager, "POST", token, body, key).status, 400);
        // With the key, this spent refresh token got 400. Getting 401 without it shows that the
        // key is checked before the token.
        QCOMPARE(send(m_manager, "POST", token, body).status, 401);   // no public key at all
    }

    // Once a play has made a device active, the player's commands that name no device go to it:
    // each is answered at once, and so is the player's state after it.
    void commandsWithoutDeviceGoToTheActiveOne_data()
    {
        // None of these targets has a device_id, and none is sent with a body, so "resume"
        // continues what is already playing instead of naming a track.
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("volume") << QByteArray("/v1/me/player/volume?volume_percent=40");
        QTest::newRow("pause") << QByteArray("/v1/me/player/pause");
        QTest::newRow("seek") << QByteArray("/v1/me/player/seek?position_ms=1000");
        QTest::newRow("resume") << QByteArray("/v1/me/player/play");
    }

    void commandsWithoutDeviceGoToTheActiveOne()
    {
        QFETCH(QByteArray, target);
        // A route that never answers fails the row in seconds rather than the whole program.
        m_manager.setTransferTimeout(5000);
        // A failed check returns from the function at once. The guard still lifts the timeout
        // then, which matters because the manager is shared; 0 means no timeout.
        const auto restore = qScopeGuard([this] { m_manager.setTransferTimeout(0); });
        const StandinUser user = m_standin.createUser({"spotify"});
        const QList<QPair<QByteArray, QByteArray>> bearer{{"Authorization", "Bearer " + user.accessToken.toUtf8()}};
        // The player routes take a token of their own, which the backend issues in exchange for
        // the user's bearer.
        const Answer issued = send(m_manager, "GET", at(m_standin, "backend", "/api/playback/spotify-token"), {}, bearer);
        QCOMPARE(issued.status, 200);
        const QByteArray token = QJsonDocument::fromJson(issued.body).object().value("accessToken").toString().toUtf8();
        const QList<QPair<QByteArray, QByteArray>> spotify{{"Authorization", "Bearer " + token}};
        QString track;
        // Takes the first saved track, since the play command needs one to name.
        for (const QJsonValue &row : m_standin.rows("library_items", user.id))
            if (track.isEmpty() && row.toObject().value("kind").toString() == QLatin1String("saved_track"))
                track = row.toObject().value("provider_item_id").toString();
        QVERIFY(!track.isEmpty());
        QString device;
        const Answer listed = send(m_manager, "GET", at(m_standin, "spotify", "/v1/me/player/devices"), {}, spotify);
        for (const QJsonValue &value : QJsonDocument::fromJson(listed.body).object().value("devices").toArray())
            if (value.toObject().value("type").toString() == QLatin1String("Computer"))
                device = value.toObject().value("id").toString();
        QVERIFY(!device.isEmpty());
        // This play names its device and so makes it the active one. The command under test relies
        // on that.
        const QByteArray play = "{\"uris\":[\"spotify:track:" + track.toUtf8() + "\"]}";
        QCOMPARE(send(m_manager, "PUT", at(m_standin, "spotify", "/v1/me/player/play?device_id=" + device), play, spotify).status,
                 204);

        // Started after the preparation, so only the command and the state read are timed.
        QElapsedTimer answered;
        answered.start();
        QCOMPARE(send(m_manager, "PUT", at(m_standin, "spotify", QString::fromUtf8(target)), {}, spotify).status, 204);
        const Answer state = send(m_manager, "GET", at(m_standin, "spotify", "/v1/me/player"), {}, spotify);
        QCOMPARE(state.status, 200);
        QCOMPARE(QJsonDocument::fromJson(state.body).object().value("device").toObject().value("id").toString(), device);
        // The transfer timeout limits each request separately; this limits the two together.
        QVERIFY2(answered.elapsed() < 5000, QByteArray::number(answered.elapsed()).constData());
    }

    void mediaByteRanges_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange"); // "L": the last byte's offset, "N": the size
        QTest::addColumn<int>("from");     // where the body starts in the whole file; -1: no body
        QTest::newRow("no range asked") << true << QByteArray() << 200 << QByteArray() << 0;
        QTest::newRow("from a byte on") << true << QByteArray("bytes=100-") << 206 << QByteArray("bytes 100-L/N") << 100;
        QTest::newRow("past the end") << true << QByteArray("bytes=9000000-") << 416 << QByteArray("bytes */N") << -1;
        QTest::newRow("server without ranges") << false << QByteArray("bytes=100-") << 200 << QByteArray() << 0;
    }

    void mediaByteRanges()
    {
        QFETCH(bool, served);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(int, from);
        m_standin.setSettings(QJsonObject{{"mediaByteRanges", served}});
        const QUrl art = at(m_standin, "backend", "/media/art/al01/40x40.png");
        // Fetched without a range, as the reference for the sizes and bytes below.
        const QByteArray whole = send(m_manager, "GET", art).body;
        // The range starting at byte 100 needs a file longer than that, or it would be refused
        // like the one past the end.
        QVERIFY(whole.size() > 100);
        // For a file of 500 bytes, "bytes 100-L/N" becomes "bytes 100-499/500": the last offset is
        // one less than the size.
        contentRange.replace('L', QByteArray::number(whole.size() - 1)).replace('N', QByteArray::number(whole.size()));
        const Answer answer = send(m_manager, "GET", art, {}, range.isEmpty() ? QList<QPair<QByteArray, QByteArray>>{}
                                                                               : QList<QPair<QByteArray, QByteArray>>{{"Range", range}});
        // Put back before the first comparison, because a failing one leaves the function and
        // later tests would run without ranges.
        m_standin.setSettings(QJsonObject{{"mediaByteRanges", true}});
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Range"), contentRange);
        QCOMPARE(answer.header("Accept-Ranges"), served ? QByteArray("bytes") : QByteArray());
        // From 0 this is the whole file, which is also what a server without ranges sends when
        // asked for a part; from 100 it is the rest of the file.
        if (from >= 0)
            QCOMPARE(answer.body, whole.mid(from));
    }

private:
    // Declared before the manager, so it is destroyed after it and outlives the connections.
    Standin m_standin;
    QNetworkAccessManager m_manager;
};

// No display is needed, but the application object is: waiting for replies runs its event loop.
QTEST_GUILESS_MAIN(StandinTest)
#include "tst_Standin.moc"
