// The shared HTTP stack: what it caches, where it follows redirects, how it fails.

#include <QAbstractNetworkCache>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCacheMetaData>
#include <QTcpServer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "common/Standin.h"
#include "core/API.h"
#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/Network.h"
#include "common/MemoryStorage.h"
#include "TaskOutcome.h"

using namespace std::chrono_literals;

class ApiNetworkTest : public QObject
{
    Q_OBJECT

private:
    Standin m_standin;
    QString m_accessToken;

    // One answer of `service` for `path`, with extra response headers.
    void respond(const QString &service, const QByteArray &path, int status, const QJsonObject &headers,
                 const QByteArray &body = {})
    {
        const QJsonObject fault{{"method", "*"}, {"path", QString::fromUtf8(path)}, {"status", status},
                                {"body", QString::fromUtf8(body)}, {"headers", headers}, {"times", 1}};
        QCOMPARE(m_standin.call(service, "POST", "/__standin/faults", QJsonDocument(fault).toJson()), 204);
    }

    // Origin and path are joined as text, so pathAndQuery brings its own leading slash and may
    // carry a query.
    QUrl url(const QString &service, const QString &pathAndQuery) const
    {
        return QUrl(m_standin.url(service).toString() + pathAndQuery);
    }

private slots:
    void initTestCase();
    void init();

    void redirects_data();
    void redirects();
    void signedAnswersStayOffTheDisk_data();
    void signedAnswersStayOffTheDisk();
    void idleTimeout();
    void transportErrorHidesTheTarget();
    void replyHeaders();
};

void ApiNetworkTest::initTestCase()
{
    QVERIFY(m_standin.isRunning());
    Config::setDictionaryForTesting(m_standin.configDictionary());
    const StandinUser user = m_standin.createUser();
    auto client = std::make_unique<HostedClient>(m_standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                 std::make_shared<MemoryStorage>());
    const auto set = run(client->setSession(user.accessToken, user.refreshToken));
    QVERIFY(set.value);
    // Taken from the session that setSession returned, not from the created user, so later
    // comparisons use the token the client really holds. It is copied before the client is moved
    // away.
    m_accessToken = set.value->accessToken;
    setHostedClientForTesting(std::move(client));
}

void ApiNetworkTest::init()
{
    // A row may leave an answer unused, such as the redirect target's in rows that stop at the
    // 302; left in place, it could answer a later row.
    m_standin.clearFaults();
    m_standin.clearRequests();
}

void ApiNetworkTest::redirects_data()
{
    QTest::addColumn<bool>("withBearer");          // through API::request (with the bearer) or plain
    QTest::addColumn<QString>("location");      // "<hosted>" stands for the hosted service's origin
    QTest::addColumn<bool>("followed");
    // A relative location resolves against the backend that sent it, so the origin stays the same.
    QTest::newRow("signed, same origin") << true << "/api/mobile/stats?provider=deezer" << true;
    QTest::newRow("signed, other port") << true << "<hosted>/api/mobile/stats" << false;
    // Keeps the backend's port and changes only the host name, so the origin has to be judged by
    // name as well as by port.
    QTest::newRow("signed, other host name") << true << "<localhost>/api/mobile/stats" << false;
    QTest::newRow("plain, other port") << false << "<hosted>/api/mobile/stats" << false;
}

void ApiNetworkTest::redirects()
{
    QFETCH(bool, withBearer);
    QFETCH(QString, location);
    QFETCH(bool, followed);
    location.replace(QStringLiteral("<hosted>"), m_standin.url(QStringLiteral("hosted")).toString());
    location.replace(QStringLiteral("<localhost>"),
                     QStringLiteral("http://localhost:%1").arg(m_standin.port(QStringLiteral("backend"))));
    respond(QStringLiteral("backend"), "/api/old", 302, QJsonObject{{"Location", location}});
    // Queued for every row: in the localhost row, a redirect followed by mistake would end here
    // and turn the expected 302 into a 200.
    respond(QStringLiteral("backend"), "/api/mobile/stats", 200, QJsonObject{}, "{}");

    // Stays 0 when the signed request ends in neither a value nor an ApiFailure, for example a
    // transport error, so the comparison below fails for both expectations.
    int status = 0;
    if (withBearer) {
        const auto outcome = run(API::request(QStringLiteral("/api/old"), "GET", std::nullopt));
        if (const auto failure = outcome.errorAs<ApiFailure>())
            status = failure->status;
        else if (outcome.value)
            status = 200;
    } else {
        // The plain path hands back a 302 as an ordinary value with its status, while API::request
        // reports it as an ApiFailure; both branches reduce to one number.
        const auto outcome = run(Network::send(QNetworkRequest(url(QStringLiteral("backend"), QStringLiteral("/api/old")))));
        QVERIFY(outcome.value);
        status = outcome.value->status;
    }
    QCOMPARE(status, followed ? 200 : 302);

    const auto backend = m_standin.requests(QStringLiteral("backend"));
    const auto hosted = m_standin.requests(QStringLiteral("hosted"));
    QVERIFY(hosted.isEmpty());   // the other origin never hears of the request, token or not
    // Qt may send an idempotent GET again on a fresh connection when a kept-alive one closes under
    // it, so count the redirect's target rather than every request.
    QList<qsizetype> toTarget;
    // Keeps positions rather than a count, so the followed request can be read back below.
    // Whatever isn't the target must be the first address, which may appear more than once.
    for (qsizetype i = 0; i < backend.size(); ++i) {
        if (backend[i].target.startsWith("/api/mobile/stats"))
            toTarget.append(i);
        else
            QCOMPARE(backend[i].target, QByteArray("/api/old"));
    }
    QCOMPARE(toTarget.size(), followed ? 1 : 0);
    if (followed) {
        const auto &request = backend[toTarget.first()];
        QCOMPARE(request.target, QByteArray("/api/mobile/stats?provider=deezer"));
        // Following within the origin must keep the bearer, and the query from the Location header
        // as well.
        QCOMPARE(request.header("Authorization"), "Bearer " + m_accessToken.toUtf8());
    }
}

void ApiNetworkTest::signedAnswersStayOffTheDisk_data()
{
    QTest::addColumn<bool>("withBearer");
    QTest::addColumn<bool>("cached");
    QTest::newRow("signed answer") << true << false;
    QTest::newRow("public answer") << false << true;
}

void ApiNetworkTest::signedAnswersStayOffTheDisk()
{
    QFETCH(bool, withBearer);
    QFETCH(bool, cached);
    // Gives each row a path of its own, cache-probe-1 then cache-probe-2, so an entry stored for
    // one row can't be found by the other.
    static int serial = 0;
    const QString path = QStringLiteral("/media/cache-probe-%1").arg(++serial);
    // Both rows get the same headers, which allow storing for an hour, so the bearer is the only
    // thing that can make the results differ.
    respond(QStringLiteral("backend"), path.toUtf8(), 200,
            QJsonObject{{"Cache-Control", "public, max-age=3600"}, {"Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT"}},
            "{\"secret\":1}");
    QNetworkRequest request(url(QStringLiteral("backend"), path));
    if (withBearer)
        request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    const auto outcome = run(Network::send(request));
    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->status, 200);
    QAbstractNetworkCache *cache = Network::manager().cache();
    QVERIFY(cache);
    // Metadata is invalid when the cache holds no entry for the address, which is what the signed
    // row expects.
    QCOMPARE(cache->metaData(request.url()).isValid(), cached);
}

void ApiNetworkTest::idleTimeout()
{
    // The answer is held back for 3000 ms, ten times the 300 ms limit given to send below.
    m_standin.delay(QStringLiteral("backend"), "GET", "/api/slow", 3000, 1);
    QElapsedTimer clock;
    clock.start();
    const auto outcome = run(Network::send(QNetworkRequest(url(QStringLiteral("backend"), QStringLiteral("/api/slow"))),
                                           "GET", {}, 300ms));
    const auto error = outcome.errorAs<TransportError>();
    QVERIFY(error);
    // 2500 ms is less than the delay, so an error that came only after waiting for the answer
    // fails here, while a slow machine still has ample room beyond 300 ms.
    QVERIFY(clock.elapsed() < 2500);
}

void ApiNetworkTest::transportErrorHidesTheTarget()
{
    // Listening without a port number lets the system choose a free one; once closed, nothing
    // listens there and the connection fails. The port is read before close(), as a closed server
    // reports 0.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/x?access_token=s3cr3t").arg(port)));
    request.setRawHeader("Authorization", "Bearer s3cr3t");
    const auto outcome = run(Network::send(request));
    const auto error = outcome.errorAs<TransportError>();
    QVERIFY(error);
    // The secret sits in both the query and the header, so this one check covers both. The message
    // may name the host, but neither the path nor the token.
    QVERIFY(!error->message().contains(QStringLiteral("s3cr3t")));
    QVERIFY(!error->message().contains(QStringLiteral("/api/x")));
    QVERIFY(error->message().contains(QStringLiteral("127.0.0.1")));
}

void ApiNetworkTest::replyHeaders()
{
    respond(QStringLiteral("backend"), "/api/headers", 201, QJsonObject{{"X-Thing", "one"}}, "ok");
    QNetworkRequest request(url(QStringLiteral("backend"), QStringLiteral("/api/headers")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    const auto outcome = run(Network::send(request, "POST", "x"));
    QVERIFY(outcome.value);
    QVERIFY(outcome.value->isHttp);
    QCOMPARE(outcome.value->status, 201);
    QCOMPARE(outcome.value->body, QByteArray("ok"));
    // The header was sent as X-Thing, so the lookup must ignore case; a header that isn't there
    // gives an empty array, not an error.
    QCOMPARE(outcome.value->header("x-thing"), QByteArray("one"));
    QCOMPARE(outcome.value->header("absent"), QByteArray());
}

QTEST_GUILESS_MAIN(ApiNetworkTest)
#include "tst_ApiNetwork.moc"
