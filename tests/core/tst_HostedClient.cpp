// The hosted client against the stand-in's GoTrue and PostgREST: the session's life (set, refresh,
// sign-out, the stream of changes) and the raw table requests.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include <functional>

#include <qcoro/qcorotask.h>

#include "common/Standin.h"
#include "core/API.h"
#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/HostedRows.h"
#include "core/KeychainError.h"
#include "core/KeychainMemory.h"
#include "core/KeychainStorage.h"
#include "core/TransportError.h"
#include "TaskOutcome.h"

namespace {

// The keychain storage over an in-memory keychain, with a look at every write as it happens.
class WatchedStorage : public KeychainStorage
{
public:
    // Called with the bytes of each store() before they are written; left empty, nothing is
    // watched. A callable that captures locals by reference has to be taken out again before those
    // locals go.
    std::function<void(const QByteArray &)> onStore;
    // The parameters are taken by value because a coroutine may suspend: its frame then owns
    // copies, where references could outlive the caller's arguments.
    QCoro::Task<> store(QString key, QByteArray value) override
    {
        if (onStore)
            onStore(value);
        // The base class writes only after the hook has returned, so whatever the hook sees
        // happened while the new value was not yet in the keychain.
        co_await KeychainStorage::store(key, value);
    }
};

// One top-level string of a stored session. Bytes that are not JSON, a missing key and a value
// that is not a string all give an empty string, so a damaged item shows up as a failed
// comparison, not as a crash.
QString tokenIn(const QByteArray &stored, const char *key)
{
    return QJsonDocument::fromJson(stored).object().value(QLatin1String(key)).toString();
}

} // namespace

class HostedClientTest : public QObject
{
    Q_OBJECT

private:
    Standin m_standin;
    // Also installed as the global keychain backend by init(). Tests reach into it directly to
    // plant items, make an operation fail or look at what was stored.
    std::shared_ptr<KeychainMemory> m_keychain;
    // Handed to each client that makeClient() builds, so two clients in one test work on the same
    // stored items.
    std::shared_ptr<WatchedStorage> m_storage;
    std::unique_ptr<HostedClient> m_client;
    // Seconds added to the clients' clock. The clock reads it at each call, so changing it moves
    // time for clients that already exist.
    qint64 m_skew = 0;

    QString hosted() const { return QStringLiteral("hosted"); }

    std::unique_ptr<HostedClient> makeClient(const QUrl &url = {})
    {
        auto client = std::make_unique<HostedClient>(url.isEmpty() ? m_standin.url(hosted()) : url,
                                                     Standin::publicKey(), m_storage);
        client->setClockForTesting([this] { return QDateTime::currentSecsSinceEpoch() + m_skew; });
        return client;
    }

    // The plain keychain copy, looked up under the storage key of the present m_client. Once
    // m_client is replaced this looks under the new client's key, so a test that still needs the
    // old item reads it first.
    std::optional<QByteArray> stored() const
    {
        return m_keychain->item(keychainQuery(m_client->storageKey(), QString::fromLatin1(keychainService)));
    }

    // A client holding a fresh session of a new user.
    HostedSession signIn(StandinUser *user = nullptr)
    {
        // A new user for each call, so tokens and rows of other tests cannot match by accident.
        const StandinUser created = m_standin.createUser();
        if (user)
            *user = created;
        const auto set = run(m_client->setSession(created.accessToken, created.refreshToken));
        // A warning instead of QVERIFY, which returns without a value and so cannot stand in a
        // function that returns one. After a failure the caller gets an empty session and its own
        // checks fail.
        if (!set.value)
            qWarning("setSession failed");
        // setSession() has made a request of its own. Dropping it here lets the tests count just
        // the requests they cause themselves.
        m_standin.clearRequests();
        return set.value.value_or(HostedSession{});
    }

    // Compares the path without its query, so "/auth/v1/token" also finds
    // "/auth/v1/token?grant_type=refresh_token". Tests that care about the query compare the
    // target as well.
    QList<RecordedRequest> requests(const QByteArray &method, const QByteArray &path) const
    {
        QList<RecordedRequest> result;
        for (const RecordedRequest &request : m_standin.requests(hosted()))
            if (request.method == method && request.path() == path)
                result.append(request);
        return result;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setSessionStoresAndAnnounces();
    void setSessionWithExpiredToken();
    void setSessionRefused();
    void concurrentRefreshHappensOnce();
    void refusedRefreshSignsOut_data();
    void refusedRefreshSignsOut();
    void failedRefreshKeepsSession_data();
    void failedRefreshKeepsSession();
    void initialSession_data();
    void initialSession();
    void changesAreNeverDropped();
    void signOut_data();
    void signOut();

    void tableRequest_data();
    void tableRequest();
    void filterValuesAreEncoded_data();
    void filterValuesAreEncoded();
    void singleRowWithoutMatch();
    void headCount();
    void writes();
};

void HostedClientTest::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so a server that did not
    // start is reported once and not by each of them.
    QVERIFY(m_standin.isRunning());
    Config::setDictionaryForTesting(m_standin.configDictionary());
}

// Everything is rebuilt here and not left to the end of a test, because a failed check returns at
// once and may leave a fault or a moved clock behind. The keychain backend is in place before the
// storage and the client that work on it.
void HostedClientTest::init()
{
    m_skew = 0;
    m_standin.clearFaults();
    m_keychain = std::make_shared<KeychainMemory>();
    setKeychainBackendForTesting(m_keychain);
    m_storage = std::make_shared<WatchedStorage>();
    m_client = makeClient();
    // Comes last, so that nothing sent while setting up is counted by the test.
    m_standin.clearRequests();
}

void HostedClientTest::cleanup()
{
    // The client goes before the keychain backend is taken away, so it never exists without the
    // one it was made with.
    m_client.reset();
    setKeychainBackendForTesting(nullptr);
}

void HostedClientTest::setSessionStoresAndAnnounces()
{
    // Taken before the session is set: the stream has to report the signed-out start first and the
    // sign-in after it.
    const auto stream = m_client->authChanges();
    const StandinUser user = m_standin.createUser();
    const auto set = run(m_client->setSession(user.accessToken, user.refreshToken));
    QVERIFY(set.value);
    QCOMPARE(set.value->userId, user.id);
    QCOMPARE(set.value->expiresAt, user.expiresAt);

    // A token that has not expired is checked by asking for its user, and that is the only
    // request: no refresh.
    const auto calls = m_standin.requests(hosted());
    QCOMPARE(calls.size(), 1);
    // The 18 characters end with the blank after the path, so a longer path or an added query
    // would not match.
    QCOMPARE(calls[0].requestLine().left(18), QByteArray("GET /auth/v1/user "));
    QCOMPARE(calls[0].header("apikey"), Standin::publicKey().toUtf8());
    QCOMPARE(calls[0].header("Authorization"), "Bearer " + user.accessToken.toUtf8());

    // Kept in both keychain copies.
    QVERIFY(stored());
    QCOMPARE(tokenIn(*stored(), "refresh_token"), user.refreshToken);
    // The data protection copy must hold the same bytes as the plain one that stored() reads.
    QCOMPARE(m_keychain->item(keychainDataProtectionQuery(m_client->storageKey(), QString::fromLatin1(keychainService))),
             stored());

    const auto first = run(stream->next());
    QCOMPARE(first.value->value().event, AuthChangeEvent::initialSession);
    const auto second = run(stream->next());
    QCOMPARE(second.value->value().event, AuthChangeEvent::signedIn);
    QCOMPARE(second.value->value().session->userId, user.id);

    const auto session = run(m_client->session());
    QCOMPARE(session.value->accessToken, user.accessToken);
}

void HostedClientTest::setSessionWithExpiredToken()
{
    // The 0 makes an access token that has already expired, as in the "expired" row of
    // initialSession().
    const StandinUser user = m_standin.createUser({}, {}, true, 0);
    const auto set = run(m_client->setSession(user.accessToken, user.refreshToken));
    QVERIFY(set.value);
    // The refresh hands out a new pair, and setSession() has to return that pair and not the one
    // it was given.
    QVERIFY(set.value->accessToken != user.accessToken);
    QVERIFY(set.value->refreshToken != user.refreshToken);
    QCOMPARE(set.value->userId, user.id);

    // With an expired token there is no point in asking for its user, so the refresh is the only
    // request.
    const auto calls = m_standin.requests(hosted());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].method, QByteArray("POST"));
    QCOMPARE(calls[0].target, QByteArray("/auth/v1/token?grant_type=refresh_token"));
    QCOMPARE(calls[0].json().object().value("refresh_token").toString(), user.refreshToken);
    QCOMPARE(tokenIn(*stored(), "refresh_token"), set.value->refreshToken);
}

void HostedClientTest::setSessionRefused()
{
    const HostedSession before = signIn();
    const auto stream = m_client->authChanges();
    const StandinUser other = m_standin.createUser();
    // The raw literals leave off at )" on each side of the token, and together they give
    // {"code":403,"msg":"invalid JWT <token>"}: an error text with the secret inside it.
    m_standin.fault(hosted(), "GET", "/auth/v1/user", 403,
                    R"({"code":403,"msg":"invalid JWT )" + other.accessToken.toUtf8() + R"("})");
    const auto set = run(m_client->setSession(other.accessToken, other.refreshToken));
    const auto error = set.errorAs<HostedError>();
    QVERIFY(error);
    QCOMPARE(error->status, 403);
    QVERIFY(!error->text().contains(other.accessToken));   // the service echoed it; we do not
    QVERIFY(!QString::fromUtf8(error->what()).contains(other.accessToken));

    // The old session stays, and nothing was announced beyond the initial session.
    QCOMPARE(tokenIn(*stored(), "access_token"), before.accessToken);
    QCOMPARE(run(m_client->session()).value->accessToken, before.accessToken);
    // This event has to be taken before hasPending() says anything about further ones.
    QCOMPARE(run(stream->next()).value->value().event, AuthChangeEvent::initialSession);
    QVERIFY(!stream->hasPending());
}

// Ten requests that find the token nearly expired must share one refresh. If each refreshed for
// itself, they would send the same refresh token several times although the first use has already
// replaced it.
void HostedClientTest::concurrentRefreshHappensOnce()
{
    const HostedSession before = signIn();
    // A fault with status 200 is simply a canned answer. It is registered without the query and
    // still serves "/api/mobile/stats?provider=spotify".
    m_standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/stats", 200, "{}");
    // The backend calls below go through the shared client: this one.
    auto owned = makeClient();
    HostedClient *client = owned.get();
    QVERIFY(run(client->setSession(before.accessToken, before.refreshToken)).value);
    // Ownership moves to the shared slot, which keeps the client until it is set to nullptr below.
    setHostedClientForTesting(std::move(owned));
    // Drops the user check of the second setSession(), so that the counts below start at zero.
    m_standin.clearRequests();

    // The new refresh token must be kept before any request carries the new access token.
    QStringList usedBeforeStored;
    // Runs at the moment the new session is about to be written. A request already recorded with
    // the new access token at either service was sent too early, and its target is noted. Had the
    // app ended in between, the keychain would still hold the used-up refresh token.
    m_storage->onStore = [&](const QByteArray &value) {
        const QByteArray bearer = "Bearer " + tokenIn(value, "access_token").toUtf8();
        for (const QString &service : {QStringLiteral("backend"), hosted()})
            for (const RecordedRequest &request : m_standin.requests(service))
                if (request.header("Authorization") == bearer)
                    usedBeforeStored.append(QString::fromUtf8(request.target));
    };

    // The token is now about to expire, and ten backend calls ask for it at the same moment.
    m_skew = 3600 - HostedClient::refreshMargin / 2;
    // QCoro tasks start as soon as they are called, so all ten are under way before the first is
    // waited for. Waiting inside the first loop would run them one after another, and a single
    // refresh would then prove nothing.
    std::vector<QCoro::Task<Outcome<QByteArray>>> calls;
    for (int i = 0; i < 10; ++i)
        calls.push_back(capture(API::request(QStringLiteral("/api/mobile/stats?provider=spotify"), "GET", std::nullopt)));
    for (auto &call : calls)
        QVERIFY(QCoro::waitFor(std::move(call)).value);
    // The hook refers to locals of this function and the shared client to this object, so both are
    // let go before the checks below, which may return early.
    m_storage->onStore = nullptr;
    setHostedClientForTesting(nullptr);

    const auto refreshes = requests("POST", "/auth/v1/token");
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(refreshes[0].json().object().value("refresh_token").toString(), before.refreshToken);

    const auto backend = m_standin.requests(QStringLiteral("backend"));
    QCOMPARE(backend.size(), 10);
    // The first request's token is the yardstick: it must differ from the old one and be the same
    // in all ten, and further down it must be the one that was stored.
    const QByteArray bearer = backend[0].header("Authorization");
    QVERIFY(bearer != "Bearer " + before.accessToken.toUtf8());
    for (const RecordedRequest &request : backend)
        QCOMPARE(request.header("Authorization"), bearer);
    QCOMPARE(usedBeforeStored, QStringList());
    QCOMPARE("Bearer " + tokenIn(*stored(), "access_token").toUtf8(), bearer);
    QVERIFY(tokenIn(*stored(), "refresh_token") != before.refreshToken);
}

void HostedClientTest::refusedRefreshSignsOut_data()
{
    QTest::addColumn<bool>("keychainKeepsIt");
    QTest::newRow("the keychain forgets the session") << false;
    QTest::newRow("the keychain will not delete it") << true;
}

// A session the service refuses to refresh is over here too: the sign-out is announced even when
// the keychain keeps the stored copy, or the user would stay "signed in" with nothing working.
void HostedClientTest::refusedRefreshSignsOut()
{
    QFETCH(bool, keychainKeepsIt);
    const HostedSession before = signIn();
    const QByteArray kept = *stored();
    const auto stream = m_client->authChanges();
    // Taken now, so that anything pending later can only be news from the refused refresh.
    QCOMPARE(run(stream->next()).value->value().event, AuthChangeEvent::initialSession);
    // The service repeats the refresh token in its description, and the error text must not pass
    // it on.
    m_standin.fault(hosted(), "POST", "/auth/v1/token", 400,
                    R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: )"
                        + before.refreshToken.toUtf8() + R"("})");
    // Only the plain copy refuses to be deleted, which is the copy that stored() looks at.
    if (keychainKeepsIt)
        m_keychain->fail(KeychainMemory::Operation::remove,
                         keychainQuery(m_client->storageKey(), QString::fromLatin1(keychainService)),
                         KeychainError::interactionNotAllowed);
    // Two hours on, the token is well past its end and session() has to refresh before it can
    // answer.
    m_skew = 7200;
    const auto session = run(m_client->session());
    const auto error = session.errorAs<HostedError>();
    QVERIFY(error);
    QCOMPARE(error->kind, HostedError::Kind::sessionMissing);
    QVERIFY(!error->text().contains(before.refreshToken));
    // With a refusing keychain the very same bytes are still there; otherwise the item is gone.
    // The sign-out has to be announced in both cases.
    QCOMPARE(stored(), keychainKeepsIt ? std::optional<QByteArray>(kept) : std::nullopt);
    // Checked before next(), so that a missing announcement fails here.
    QVERIFY(stream->hasPending());
    const auto change = run(stream->next());
    QVERIFY(change.value);
    QCOMPARE(change.value->value().event, AuthChangeEvent::signedOut);
    QVERIFY(!change.value->value().session);
    // Forgotten here all the same: nothing asks the service with it again.
    m_standin.clearRequests();
    // In the second row the keychain still holds the session, so this shows that the client does
    // not pick it up again after the refusal.
    QCOMPARE(run(m_client->session()).errorAs<HostedError>()->kind, HostedError::Kind::sessionMissing);
    QVERIFY(requests("POST", "/auth/v1/token").isEmpty());
}

void HostedClientTest::failedRefreshKeepsSession_data()
{
    QTest::addColumn<int>("status");   // 0: no answer at all
    QTest::newRow("server error") << 500;
    QTest::newRow("unreachable") << 0;
}

// The counterpart of refusedRefreshSignsOut(): a server error or a dead network says nothing about
// the session, so the stored copy has to survive for a later attempt.
void HostedClientTest::failedRefreshKeepsSession()
{
    QFETCH(int, status);
    const HostedSession before = signIn();
    const QByteArray kept = *stored();
    if (status) {
        m_standin.fault(hosted(), "POST", "/auth/v1/token", status, "{}");
    } else {
        // The same stored session, read by a client whose project cannot be reached.
        QTcpServer closed;
        // The system picks a free port, and closing the server leaves it with no listener, so a
        // connection there is turned away.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        m_client = makeClient(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        // Planted under the new client's own storage key, where that client will look for it.
        m_keychain->setItem(keychainQuery(m_client->storageKey(), QString::fromLatin1(keychainService)), kept);
    }
    m_skew = 7200;
    const auto session = run(m_client->session());
    QVERIFY(session.error);
    // The kinds of error must stay apart: an answer with a status becomes a HostedError, no answer
    // at all a TransportError.
    if (status)
        QCOMPARE(session.errorAs<HostedError>()->status, status);
    else
        QVERIFY(session.errorAs<TransportError>());
    // Byte for byte the same, so the failure neither removed nor rewrote the item.
    QCOMPARE(m_keychain->item(keychainQuery(m_client->storageKey(), QString::fromLatin1(keychainService))), kept);
}

void HostedClientTest::initialSession_data()
{
    // What the keychain holds before the client is first asked for its changes.
    QTest::addColumn<QString>("stored");   // "none", "valid", "expired", "garbage"
    QTest::addColumn<bool>("hasSession");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("nothing stored") << "none" << false << false;
    QTest::newRow("valid session") << "valid" << true << false;
    QTest::newRow("expired session is refreshed first") << "expired" << true << true;
    QTest::newRow("unreadable item") << "garbage" << false << false;
}

void HostedClientTest::initialSession()
{
    QFETCH(QString, stored);
    QFETCH(bool, hasSession);
    QFETCH(bool, refreshed);
    // 0 gives a token that has already expired, -1 one that is still valid. The user is created
    // for the other rows too, where it is simply not stored.
    const StandinUser user = m_standin.createUser({}, {}, true, stored == QLatin1String("expired") ? 0 : -1);
    // Built by hand and planted as JSON, as if an earlier run had left it. Going through
    // setSession() would sign this client in and hide whether it reads the keychain.
    HostedSession session;
    session.accessToken = user.accessToken;
    session.refreshToken = user.refreshToken;
    session.userId = user.id;
    session.expiresAt = user.expiresAt;
    const KeychainQuery query = keychainQuery(m_client->storageKey(), QString::fromLatin1(keychainService));
    if (stored == QLatin1String("garbage"))
        m_keychain->setItem(query, "{not json");
    else if (stored != QLatin1String("none"))
        m_keychain->setItem(query, QJsonDocument(session.toJson()).toJson());

    // Opened only after the item is in place, because the first event reports what the client
    // finds there.
    const auto stream = m_client->authChanges();
    const auto first = run(stream->next());
    QCOMPARE(first.value->value().event, AuthChangeEvent::initialSession);
    QCOMPARE(first.value->value().session.has_value(), hasSession);
    if (hasSession) {
        QCOMPARE(first.value->value().session->userId, user.id);
        // Works both ways: a refreshed session must carry a new token, and a valid one must still
        // carry the stored token.
        QCOMPARE(first.value->value().session->accessToken != user.accessToken, refreshed);
    }
    // An expired session costs one refresh. The other rows must not ask the service for a token,
    // the unreadable item included.
    QCOMPARE(requests("POST", "/auth/v1/token").size(), refreshed ? 1 : 0);
}

// Nobody reads the first stream until three changes have happened, so it has to queue them in
// order. One that kept just the latest state would lose the first sign-in.
void HostedClientTest::changesAreNeverDropped()
{
    const auto stream = m_client->authChanges();
    const auto late = [&] { return m_client->authChanges(); };
    const StandinUser a = m_standin.createUser();
    const StandinUser b = m_standin.createUser();
    QVERIFY(run(m_client->setSession(a.accessToken, a.refreshToken)).value);
    QVERIFY(run(m_client->setSession(b.accessToken, b.refreshToken)).value);
    // Taken between the second sign-in and the sign-out, so just the latter may follow its initial
    // session.
    const auto lateStream = late();
    QVERIFY(run(m_client->signOut()).value);

    QList<AuthChangeEvent> events;
    QStringList users;
    for (int i = 0; i < 4; ++i) {
        // The outer optional is empty if the call failed, the inner one if the stream gave no
        // item. Either would end the test here.
        const AuthChange change = *run(stream->next()).value.value();
        events.append(change.event);
        users.append(change.session ? change.session->userId : QString());
    }
    QCOMPARE(events, (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn,
                                             AuthChangeEvent::signedIn, AuthChangeEvent::signedOut}));
    // Events without a session count as an empty string, so both ends of the list are empty and
    // the two sign-ins name their users in order.
    QCOMPARE(users, (QStringList{QString(), a.id, b.id, QString()}));

    // A stream taken later starts with the session of that moment, then what followed.
    const AuthChange lateFirst = *run(lateStream->next()).value.value();
    QCOMPARE(lateFirst.event, AuthChangeEvent::initialSession);
    QCOMPARE(run(lateStream->next()).value->value().event, AuthChangeEvent::signedOut);
}

// A 403 means that there is no session left to end, which is as good as success. A 500 or no
// answer is reported to the caller, though the device forgets the session all the same.
void HostedClientTest::signOut_data()
{
    QTest::addColumn<int>("status");      // the logout's answer; 0: no answer at all
    QTest::addColumn<bool>("throws");
    QTest::newRow("service agrees") << 204 << false;
    QTest::newRow("session already gone") << 403 << false;
    QTest::newRow("service fails") << 500 << true;
    QTest::newRow("unreachable") << 0 << true;
}

void HostedClientTest::signOut()
{
    QFETCH(int, status);
    QFETCH(bool, throws);
    const HostedSession session = signIn();
    if (status == 0) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Read before m_client is replaced, because stored() looks under the key of the present
        // client.
        const QByteArray kept = *stored();
        m_client = makeClient(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        m_keychain->setItem(keychainQuery(m_client->storageKey(), QString::fromLatin1(keychainService)), kept);
    } else if (status != 204) {
        m_standin.fault(hosted(), "POST", "/auth/v1/logout", status, "{}");
    }
    const auto stream = m_client->authChanges();
    QCOMPARE(run(stream->next()).value->value().event, AuthChangeEvent::initialSession);

    const auto outcome = run(m_client->signOut());
    QCOMPARE(bool(outcome.error), throws);
    if (status) {
        const auto calls = requests("POST", "/auth/v1/logout");
        QCOMPARE(calls.size(), 1);
        // The local scope ends this one session and leaves the user's other devices signed in.
        QCOMPARE(calls[0].target, QByteArray("/auth/v1/logout?scope=local"));
        QCOMPARE(calls[0].header("Authorization"), "Bearer " + session.accessToken.toUtf8());
        QVERIFY(!calls[0].hasHeader("Content-Type"));
    }
    // Forgotten on this device whatever the service said.
    QVERIFY(!stored());
    QCOMPARE(run(stream->next()).value->value().event, AuthChangeEvent::signedOut);
    QCOMPARE(run(m_client->session()).errorAs<HostedError>()->kind, HostedError::Kind::sessionMissing);
}

void HostedClientTest::tableRequest_data()
{
    // Picks the case in tableRequest(), since a chain of builder calls does not fit in a table. A
    // new row needs a new case there with the same number.
    QTest::addColumn<int>("shape");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("prefer");
    QTest::addColumn<QByteArray>("body");
    // Blanks after the commas in the select list are dropped, and range(0, 1) includes both ends,
    // so it becomes offset=0&limit=2.
    QTest::newRow("select, filter, order, range") << 0 << QByteArray("GET")
        << QByteArray("/rest/v1/library_items?select=provider,kind,title&provider=eq.spotify&order=position.asc&offset=0&limit=2")
        << QByteArray("application/json") << QByteArray() << QByteArray();
    // single() shows only in the Accept header, which asks for one object instead of an array.
    // <user> stands for an id that is not known until the test runs.
    QTest::newRow("single row") << 1 << QByteArray("GET")
        << QByteArray("/rest/v1/profiles?select=preferred_provider,display_name&id=eq.<user>")
        << QByteArray("application/vnd.pgrst.object+json") << QByteArray() << QByteArray();
    QTest::newRow("head with exact count") << 2 << QByteArray("HEAD")
        << QByteArray("/rest/v1/library_items?select=id&provider=eq.spotify&kind=eq.track")
        << QByteArray("application/json") << QByteArray("count=exact") << QByteArray();
    QTest::newRow("insert") << 3 << QByteArray("POST") << QByteArray("/rest/v1/pinned_playlists")
        << QByteArray("application/json") << QByteArray() << QByteArray(R"({"source":"playlist:spotify:x"})");
    // Update and delete ask for the changed rows to be sent back; the insert above does not.
    QTest::newRow("update") << 4 << QByteArray("PATCH")
        << QByteArray("/rest/v1/profiles?id=eq.<user>") << QByteArray("application/json")
        << QByteArray("return=representation") << QByteArray(R"({"display_name":"Zoé"})");
    // The colons of the value are escaped, while the dot after eq belongs to the operator and
    // stays.
    QTest::newRow("delete") << 5 << QByteArray("DELETE")
        << QByteArray("/rest/v1/pinned_playlists?source=eq.playlist%3Aspotify%3Ax") << QByteArray("application/json")
        << QByteArray("return=representation") << QByteArray();
}

void HostedClientTest::tableRequest()
{
    QFETCH(int, shape);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, accept);
    QFETCH(QByteArray, prefer);
    QFETCH(QByteArray, body);
    StandinUser user;
    const HostedSession session = signIn(&user);
    // Only now is there a user whose id can fill the gap in the expected target.
    target.replace("<user>", user.id.toUtf8());

    Outcome<HostedResult> outcome;
    switch (shape) {
    case 0:
        outcome = run(m_client->from(QStringLiteral("library_items")).select(QStringLiteral("provider, kind, title"))
                          .eq(QStringLiteral("provider"), QStringLiteral("spotify")).order(QStringLiteral("position"))
                          .range(0, 1).execute());
        break;
    case 1:
        outcome = run(m_client->from(QStringLiteral("profiles")).select(QStringLiteral("preferred_provider, display_name"))
                          .eq(QStringLiteral("id"), user.id).single().execute());
        break;
    case 2:
        // The last argument of select() turns the GET into a HEAD, so the count comes without any
        // rows.
        outcome = run(m_client->from(QStringLiteral("library_items"))
                          .select(QStringLiteral("id"), HostedQuery::Count::exact, true)
                          .eq(QStringLiteral("provider"), QStringLiteral("spotify"))
                          .eq(QStringLiteral("kind"), QStringLiteral("track")).execute());
        break;
    case 3:
        outcome = run(m_client->from(QStringLiteral("pinned_playlists"))
                          .insert(QJsonObject{{"source", "playlist:spotify:x"}}).execute());
        break;
    case 4:
        outcome = run(m_client->from(QStringLiteral("profiles")).update(QJsonObject{{"display_name", QString::fromUtf8("Zoé")}})
                          .eq(QStringLiteral("id"), user.id).execute());
        break;
    case 5:
        outcome = run(m_client->from(QStringLiteral("pinned_playlists")).remove()
                          .eq(QStringLiteral("source"), QStringLiteral("playlist:spotify:x")).execute());
        break;
    }
    // The service's own text is shown if there is one; other kinds of error end up as "failed".
    QVERIFY2(outcome.value, outcome.errorAs<HostedError>() ? qPrintable(outcome.errorAs<HostedError>()->text()) : "failed");

    const auto calls = m_standin.requests(hosted());
    QCOMPARE(calls.size(), 1);
    const RecordedRequest &request = calls[0];
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    QCOMPARE(request.header("apikey"), Standin::publicKey().toUtf8());
    QCOMPARE(request.header("Authorization"), "Bearer " + session.accessToken.toUtf8());
    QCOMPARE(request.header("Accept"), accept);
    QCOMPARE(request.header("Prefer"), prefer);
    // A content type goes with a body and is left out without one.
    QCOMPARE(request.hasHeader("Content-Type"), !body.isEmpty());
    // Compared as parsed JSON, so spacing and the order of keys do not matter.
    if (!body.isEmpty())
        QCOMPARE(request.json(), QJsonDocument::fromJson(body));
}

// Characters that mean something in a query or a filter must reach the service as plain data. In
// the first row &, =, the comma and the brackets are escaped while the dot stays; in the last, é
// becomes its two UTF-8 bytes.
void HostedClientTest::filterValuesAreEncoded_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("operators and separators") << "a&b=c,d.e(f)" << QByteArray("a%26b%3Dc%2Cd.e%28f%29");
    QTest::newRow("blank, colon, percent, hash") << "x y:z%#" << QByteArray("x%20y%3Az%25%23");
    QTest::newRow("quotes and plus") << "\"q\"+'s'" << QByteArray("%22q%22%2B%27s%27");
    QTest::newRow("accented") << QString::fromUtf8("é") << QByteArray("%C3%A9");
}

void HostedClientTest::filterValuesAreEncoded()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, encoded);
    StandinUser user;
    signIn(&user);
    // The row "other" is the control: if the filter were lost or cut short, the answer would not
    // be exactly the one expected row.
    m_standin.insertRows(QStringLiteral("pinned_playlists"),
                         QJsonArray{QJsonObject{{"user_id", user.id}, {"source", source}},
                                    QJsonObject{{"user_id", user.id}, {"source", "other"}}});
    const auto rows = run(m_client->from(QStringLiteral("pinned_playlists")).select(QStringLiteral("source"))
                              .eq(QStringLiteral("source"), source).rows<PinRow>());
    QVERIFY(rows.value);
    QCOMPARE(rows.value->size(), 1);
    QCOMPARE(rows.value->constFirst().source, source);
    QCOMPARE(m_standin.requests(hosted()).constFirst().target,
             "/rest/v1/pinned_playlists?select=source&source=eq." + encoded);
}

void HostedClientTest::singleRowWithoutMatch()
{
    signIn();
    // No profile has this id. With single() an empty result is an error and not an empty list, and
    // PostgREST reports it as 406.
    const auto outcome = run(m_client->from(QStringLiteral("profiles")).select(QStringLiteral("display_name"))
                                 .eq(QStringLiteral("id"), QStringLiteral("00000000-0000-0000-0000-000000000000"))
                                 .single().execute());
    const auto error = outcome.errorAs<HostedError>();
    QVERIFY(error);
    QCOMPARE(error->status, 406);
}

// Three albums and one track share the provider, so the answer is 3 only if both filters are
// applied; with the second one ignored it would be 4.
void HostedClientTest::headCount()
{
    StandinUser user;
    signIn(&user);
    QJsonArray rows;
    for (int i = 0; i < 3; ++i)
        rows.append(QJsonObject{{"user_id", user.id}, {"provider", "deezer"}, {"kind", "album"},
                                {"provider_item_id", QString::number(i)}, {"title", "t"}});
    rows.append(QJsonObject{{"user_id", user.id}, {"provider", "deezer"}, {"kind", "track"},
                            {"provider_item_id", "9"}, {"title", "t"}});
    m_standin.insertRows(QStringLiteral("library_items"), rows);
    const auto count = run(m_client->from(QStringLiteral("library_items"))
                               .select(QStringLiteral("id"), HostedQuery::Count::exact, true)
                               .eq(QStringLiteral("provider"), QStringLiteral("deezer"))
                               .eq(QStringLiteral("kind"), QStringLiteral("album")).count());
    // A failed call has no value and so differs from 3 as well.
    QCOMPARE(count.value, std::optional<qint64>(3));
}

// Follows two rows through insert, update and delete: a and b go in, a becomes c, b is removed and
// c alone is left.
void HostedClientTest::writes()
{
    StandinUser user;
    signIn(&user);
    // An array inserts both rows in one request. Unlike the rows planted with insertRows(), they
    // name no user_id.
    QVERIFY(run(m_client->from(QStringLiteral("pinned_playlists"))
                    .insert(QJsonArray{QJsonObject{{"source", "a"}}, QJsonObject{{"source", "b"}}}).execute()).value);
    // The filter looks at the old value and the returned row shows the new one, which works
    // because an update asks for its rows back.
    const auto updated = run(m_client->from(QStringLiteral("pinned_playlists")).update(QJsonObject{{"source", "c"}})
                                 .eq(QStringLiteral("source"), QStringLiteral("a")).rows<PinRow>());
    QVERIFY(updated.value);
    QCOMPARE(updated.value->size(), 1);
    QCOMPARE(updated.value->constFirst().source, QStringLiteral("c"));
    QVERIFY(run(m_client->from(QStringLiteral("pinned_playlists")).remove()
                    .eq(QStringLiteral("source"), QStringLiteral("b")).execute()).value);
    // No filter this time: the single row is all that this user gets to see.
    const auto left = run(m_client->from(QStringLiteral("pinned_playlists")).select(QStringLiteral("source"))
                              .order(QStringLiteral("source")).rows<PinRow>());
    QVERIFY(left.value);
    QCOMPARE(left.value->size(), 1);
    QCOMPARE(left.value->constFirst().source, QStringLiteral("c"));
}

// Gives the tests a QCoreApplication without a GUI, whose event loop the network calls and
// QCoro::waitFor() need. The .moc is included below because the Q_OBJECT class is defined in this
// .cpp.
QTEST_GUILESS_MAIN(HostedClientTest)
#include "tst_HostedClient.moc"
