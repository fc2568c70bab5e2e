#include "common/AccountFixture.h"

#include "account/AppleMusicAccess.h"
#include "account/Session.h"
#include "account/UrlForwarder.h"
#include "core/Defaults.h"
#include "core/HostedClient.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace {

// An authorisation page that ends on a callback built from the pending nonce.
Session::Authenticate pageAnswering(Session *session, std::function<QUrl(QString nonce)> callback)
{
    // The nonce is read when the page is opened, not when this callable is built, since it only
    // exists once the link is under way. The captures live in the callable and not in the
    // coroutine's frame, so the callable has to outlive the task it returns. If no link is
    // pending, the callback gets an empty nonce.
    return [session, callback](QUrl) -> QCoro::Task<QUrl> {
        co_return callback(session->pendingLinkNonce().value_or(QString()));
    };
}

// The query is appended as plain text rather than assembled from key and value pairs, so odd forms
// such as "nonce&status=connected" can be put to the session as written.
QUrl linked(const QString &query)
{
    return QUrl(QStringLiteral("pova://linked?") + query);
}

} // namespace

// Session against the stand-in's hosted project and backend.
class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstName_data();
    void firstName();
    void signsInFromNothing();
    void initialSessionExpiry_data();
    void initialSessionExpiry();
    void signOutKeepsPinsAndFavourite();
    void loadReadsEveryPage();
    void failedConnectionsKeepLibrary();
    void olderLoadWritesNothing();
    void failedLoadReadsAsNotLoaded_data();
    void failedLoadReadsAsNotLoaded();
    void storedSessionOvertakenBySignIn();
    void automaticSync_data();
    void automaticSync();
    void syncReportsAcceptance();
    void syncSkipsServicesAlreadySyncing();
    void profileEditsRollBack_data();
    void profileEditsRollBack();
    void pinsRollBack_data();
    void pinsRollBack();
    void seventhPinRefused();
    void linkCallback_data();
    void linkCallback();
    void forwardedCallbackReachesSession();
    void linkAppleMusic_data();
    void linkAppleMusic();
    void unlinkFavourite();
    void failedUnlinkChangesNothing();
    void libraryEdits();

private:
    void startSession();
    void signInUser(const StandinUser &user);
    int hostedCount(const QByteArray &method, const QByteArray &table) const;
    // Counts only the reads that carried the given access token, which tells two sessions of the
    // same user apart.
    int readsWithToken(const QByteArray &table, const QString &accessToken) const;

    std::unique_ptr<AccountFixture> m_world;
    std::unique_ptr<Session> m_session;
};

// Runs once, before the first test. Whatever these defaults held before is overwritten here, so
// that an earlier value cannot change the results.
void SessionTest::initTestCase()
{
    // Several tests compare whole French messages, for example the one for a seventh pin, so the
    // language must be fixed before any session produces text.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    Defaults::standard().remove(QStringLiteral("autoSync"));
}

// Runs before every test and every data row. The session is built but not started, which leaves a
// test room to set the clock, the retry delays or the Apple Music access before anything is read.
void SessionTest::init()
{
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
    m_session = std::make_unique<Session>();
}

void SessionTest::cleanup()
{
    m_session.reset();
    m_world.reset();
    Defaults::standard().remove(QStringLiteral("autoSync"));
}

void SessionTest::startSession()
{
    m_session->start();
}

// Brings the session to signed in with its library loaded. Rows, faults and clocks meant for the
// first load have to be in place before this call. It waits for signedOut first, so that the
// sign-in is seen as a change from a settled start and not mixed with the start itself.
void SessionTest::signInUser(const StandinUser &user)
{
    startSession();
    // A sign-in and the library's pages take a few seconds when the whole suite runs at once.
    QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), Session::State::signedOut, 20000);
    QVERIFY(m_world->signIn(user));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), Session::State::signedIn, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->libraryLoaded(), 20000);
}

// Counts the requests for one table recorded since the last clearRequests(). Requests answered
// with a fault count too: failedLoadReadsAsNotLoaded expects 3 reads, of which 2 failed.
int SessionTest::hostedCount(const QByteArray &method, const QByteArray &table) const
{
    return m_world->requests(QStringLiteral("hosted"), method, "/rest/v1/" + table).size();
}

int SessionTest::readsWithToken(const QByteArray &table, const QString &accessToken) const
{
    // The header is compared in full, "Bearer " plus the token, so a read made with another
    // session's token adds nothing.
    int reads = 0;
    for (const RecordedRequest &request : m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/" + table))
        reads += request.header("Authorization") == "Bearer " + accessToken.toUtf8() ? 1 : 0;
    return reads;
}

// A null expected name stands for "no first name", because a QString column cannot hold an empty
// optional. Leading and doubled spaces must not yield an empty first word: "  Léa   Martin " still
// gives "Léa".
void SessionTest::firstName_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("firstName");
    QTest::newRow("two words") << "Léa Martin" << "Léa";
    QTest::newRow("spaces around and doubled") << "  Léa   Martin " << "Léa";
    QTest::newRow("only spaces") << "   " << QString();
    QTest::newRow("empty") << "" << QString();
}

void SessionTest::firstName()
{
    QFETCH(QString, displayName);
    QFETCH(QString, firstName);
    // The empty-name row creates the user as "x" and only becomes empty through setDisplayName()
    // below. The other rows read their name from the profile in the first load.
    const StandinUser user = m_world->standin.createUser({}, displayName.isEmpty() ? QStringLiteral("x") : displayName);
    signInUser(user);
    // An empty name is written directly: the stand-in's user creation needs one.
    if (displayName.isEmpty())
        QVERIFY(QCoro::waitFor(m_session->setDisplayName(QString())));
    // isNull() rather than isEmpty() decides here, matching the null QString() used in the rows
    // without a first name.
    QCOMPARE(m_session->firstName(), firstName.isNull() ? std::nullopt : std::optional<QString>(firstName));
}

void SessionTest::signsInFromNothing()
{
    // The spy is attached before the start so that it also sees the first change. The two changes
    // expected at the end are the one to signedOut and the one to signedIn.
    QSignalSpy state(m_session.get(), &Session::stateChanged);
    startSession();
    QTRY_COMPARE(m_session->state(), Session::State::signedOut);
    QVERIFY(!m_session->libraryLoaded());

    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    // Clears what creating the user and starting the session recorded, so the count of 1 for
    // profiles below belongs to this sign-in alone.
    m_world->standin.clearRequests();
    QVERIFY(m_world->signIn(user));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), Session::State::signedIn, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->libraryLoaded(), 20000);
    QCOMPARE(m_session->userId(), QUuid::fromString(user.id));
    QCOMPARE(m_session->displayName(), std::optional<QString>(QStringLiteral("Léa")));
    QCOMPARE(m_session->library().services.size(), 1);
    QVERIFY(!m_session->library().savedTracks.isEmpty());
    QCOMPARE(hostedCount("GET", "profiles"), 1);
    QCOMPARE(state.size(), 2);

    // A refreshed token only takes the user again: no second load.
    QTest::qWait(200);
    QCOMPARE(hostedCount("GET", "profiles"), 1);
}

// The two rows sit on either side of the limit: a stored session with exactly 30 seconds left is
// still used, one with 29 is treated as signed out.
void SessionTest::initialSessionExpiry_data()
{
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<Session::State>("expected");
    QTest::newRow("29 s left") << qint64(29) << Session::State::signedOut;
    QTest::newRow("30 s left") << qint64(30) << Session::State::signedIn;
}

// The real expiry time is read from the stored session, then the session's clock is placed a
// chosen number of seconds before it. No test time passes waiting for a token to run out, and the
// limit is hit to the second.
void SessionTest::initialSessionExpiry()
{
    QFETCH(qint64, secondsLeft);
    QFETCH(Session::State, expected);
    const StandinUser user = m_world->standin.createUser();
    QVERIFY(m_world->signIn(user)); // stored, as a previous run would have left it
    m_world->restartHostedClient();
    qint64 expiresAt = 0;
    {
        // An exception becomes 0, which no valid expiry equals, so a missing session shows up as a
        // failed check on expiresAt and does not escape through waitFor().
        auto ask = []() -> QCoro::Task<qint64> {
            try {
                co_return (co_await hostedClient().session()).expiresAt;
            } catch (...) {
                co_return 0;
            }
        };
        expiresAt = QCoro::waitFor(ask());
    }
    QVERIFY(expiresAt > 0);
    // The client has just been used to read the expiry, so it is restarted again to give the
    // session a launch that begins from the stored session.
    m_world->restartHostedClient();
    m_session->setClock([=] { return QDateTime::fromSecsSinceEpoch(expiresAt - secondsLeft); });
    startSession();
    // Waits only until the state has left loading and then compares once, so a wrong outcome fails
    // at once with both values shown and does not run into a timeout.
    QTRY_VERIFY(m_session->state() != Session::State::loading);
    QCOMPARE(m_session->state(), expected);
}

// Signing out empties the name and the library but leaves the pins, the favourite service and the
// user id as they were. The checks after the sign-out cover both groups, so moving a field from
// one to the other shows here.
void SessionTest::signOutKeepsPinsAndFavourite()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    m_world->standin.insertRows(QStringLiteral("pinned_playlists"),
                                QJsonArray{QJsonObject{{"user_id", user.id}, {"source", "spotify:playlist:p1"}}});
    signInUser(user);
    QCoro::waitFor(m_session->setPreferredProvider(MusicProvider::spotify));
    QCOMPARE(m_session->pinned(), QStringList{QStringLiteral("spotify:playlist:p1")});

    // The sign-out goes through the hosted client and not through Session, so the session has to
    // notice it by itself. An exception is swallowed because the state reached afterwards is what
    // decides the test.
    auto signOut = []() -> QCoro::Task<> {
        try {
            co_await hostedClient().signOut();
        } catch (...) {
        }
    };
    QCoro::waitFor(signOut());
    QTRY_COMPARE(m_session->state(), Session::State::signedOut);
    QCOMPARE(m_session->displayName(), std::nullopt);
    QVERIFY(m_session->library().services.isEmpty());
    QVERIFY(m_session->library().savedTracks.isEmpty());
    QVERIFY(!m_session->libraryLoaded());
    QCOMPARE(m_session->pinned(), QStringList{QStringLiteral("spotify:playlist:p1")});
    QCOMPARE(m_session->preferredProvider(), std::optional(MusicProvider::spotify));
    QCOMPARE(m_session->userId(), QUuid::fromString(user.id));
}

// More rows than one answer holds must all arrive, in order. The 2500 rows have to come in three
// reads, which fits pages of 1000: 1000, 1000 and 500.
void SessionTest::loadReadsEveryPage()
{
    const StandinUser user = m_world->standin.createUser();
    QJsonArray rows;
    for (int i = 0; i < 2500; ++i) {
        rows.append(QJsonObject{{"user_id", user.id},
                                {"provider", "deezer"},
                                {"kind", "saved_track"},
                                {"provider_item_id", QString::number(i)},
                                {"title", QStringLiteral("T%1").arg(i)},
                                {"position", i}});
    }
    m_world->standin.insertRows(QStringLiteral("library_items"), rows);
    signInUser(user);
    QCOMPARE(m_session->library().savedTracks.size(), 2500);
    // A track's id joins provider and item id, so row 2499 becomes "deezer:2499". Finding it last
    // shows that the pages were appended in the order of their positions.
    QCOMPARE(m_session->library().savedTracks.last().id, QStringLiteral("deezer:2499"));
    QList<QByteArray> ranges;
    for (const RecordedRequest &request : m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/library_items")) {
        const QByteArray range = request.header("Range");
        // A read may state its place in a Range header or in an offset parameter. Each read adds
        // one entry either way, so the size of the list is the number of pages asked for.
        ranges.append(range.isEmpty() ? request.queryItems().queryItemValue(QStringLiteral("offset")).toUtf8() : range);
    }
    QCOMPARE(ranges.size(), 3);
}

// Once a library has been read, a later load in which the services and the pins fail keeps the
// known services and still counts as loaded. This differs from a failing first load, where there
// is nothing earlier to keep.
void SessionTest::failedConnectionsKeepLibrary()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")});
    signInUser(user);
    const int tracks = m_session->library().savedTracks.size();
    QVERIFY(tracks > 0);
    m_world->standin.fault(QStringLiteral("hosted"), "GET", "/rest/v1/music_connections", 500);
    m_world->standin.fault(QStringLiteral("hosted"), "GET", "/rest/v1/pinned_playlists", 500);
    QCoro::waitFor(m_session->reload());
    QVERIFY(m_session->libraryLoaded());
    QCOMPARE(m_session->library().savedTracks.size(), tracks);
    QCOMPARE(m_session->library().services.size(), 1);
}

// Two loads overlap and the one started first ends last. Its answer is an empty list, so if it
// were allowed to write, the track count would drop to 0.
void SessionTest::olderLoadWritesNothing()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")});
    signInUser(user);
    const int tracks = m_session->library().savedTracks.size();
    QVERIFY(tracks > 0);
    // The first load's items come back empty, and late.
    m_world->standin.fault(QStringLiteral("hosted"), "GET", "/rest/v1/library_items", 200, "[]", 1500, 1);
    const int itemReads = hostedCount("GET", "library_items");
    // The task starts running as soon as it is created and is kept unawaited here, so its read is
    // on the way while the test goes on.
    auto older = m_session->reload();
    // The first load's read has taken the late answer before the second load asks.
    QTRY_COMPARE_WITH_TIMEOUT(hostedCount("GET", "library_items"), itemReads + 1, 10000);
    QCoro::waitFor(m_session->reload());
    QCOMPARE(m_session->library().savedTracks.size(), tracks);
    // The older load has to be finished before the second comparison, otherwise the count would be
    // checked before its late answer could do harm.
    QCoro::waitFor(std::move(older));
    QCOMPARE(m_session->library().savedTracks.size(), tracks);
}

// A load that fails at first never shows the account as one without services: the library reads
// as not loaded until a later attempt, made by itself, has read it.
void SessionTest::failedLoadReadsAsNotLoaded_data()
{
    // The failing table is the only difference between the rows: either read failing is enough for
    // the whole first load to count as failed.
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("library items") << QByteArray("library_items");
    QTest::newRow("linked services") << QByteArray("music_connections");
}

void SessionTest::failedLoadReadsAsNotLoaded()
{
    QFETCH(QByteArray, table);
    // Short delays let the automatic retries happen well within the timeouts. They are set before
    // the session starts, so they already apply to the first failure.
    m_session->setRetryDelays(std::chrono::milliseconds(100), std::chrono::milliseconds(400));
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    // The first load and the first retry fail.
    m_world->standin.fault(QStringLiteral("hosted"), "GET", "/rest/v1/" + table, 500, {}, 0, 2);
    int failures = 0;
    bool emptyShownAsLoaded = false;
    // The flags are sampled inside the signal because the failed state is over by the time the
    // library has loaded. Only changes to failed are counted, and one moment of "failed yet
    // loaded" is enough to keep emptyShownAsLoaded set.
    connect(m_session.get(), &Session::libraryFailedChanged, this, [&] {
        if (!m_session->libraryFailed())
            return;
        ++failures;
        emptyShownAsLoaded = emptyShownAsLoaded || m_session->libraryLoaded();
    });
    startSession();
    QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), Session::State::signedOut, 20000);
    QVERIFY(m_world->signIn(user));
    QTRY_VERIFY_WITH_TIMEOUT(m_session->libraryLoaded(), 20000);
    // Two attempts fail but the flag is raised once: it stays set through the failing retry and is
    // withdrawn only after a later attempt succeeds.
    QCOMPARE(failures, 1);
    QVERIFY(!emptyShownAsLoaded);
    QVERIFY(!m_session->libraryFailed());
    QVERIFY(!m_session->libraryLoading());
    QCOMPARE(m_session->library().services.size(), 1);
    QCOMPARE(m_session->displayName(), std::optional<QString>(QStringLiteral("Léa")));
    // Two failed reads plus the one that succeeded.
    QCOMPARE(hostedCount("GET", table), 3);
}

// At launch the stored session's load is still reading when the device sign-in hands over a
// fresh session: that load writes nothing, and everything is read once with the fresh session.
void SessionTest::storedSessionOvertakenBySignIn()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    QVERIFY(m_world->signIn(user));   // stored, as an earlier run left it
    m_world->restartHostedClient();
    m_world->standin.clearRequests();
    // Holds the first items read for two seconds, so the stored session's load is still open when
    // the fresh session arrives. Later item reads are not delayed.
    m_world->standin.delay(QStringLiteral("hosted"), "GET", "/rest/v1/library_items", 2000, 1);
    startSession();
    QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), Session::State::signedIn, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->libraryLoading(), 20000);
    // The user is the same but the access token is new, and that token is how the reads of the two
    // loads are told apart below.
    const StandinUser fresh = m_world->standin.newSession(user.id);
    QVERIFY(m_world->signIn(fresh));
    // Both flags are awaited so that the counts are not taken while a load is still running.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->libraryLoaded() && !m_session->libraryLoading(), 20000);
    // The reads of the overtaken load carry the older token and are not counted. Exactly one per
    // table shows that the fresh session's load covered everything and was not repeated.
    for (const QByteArray table : {"profiles", "music_connections", "library_items", "pinned_playlists"})
        QVERIFY2(readsWithToken(table, fresh.accessToken) == 1, table.constData());
    QCOMPARE(m_session->library().services.size(), 1);
    QVERIFY(!m_session->library().savedTracks.isEmpty());
    QCOMPARE(m_session->displayName(), std::optional<QString>(QStringLiteral("Léa")));
}

// A service is stale when its last sync is more than 30 minutes old or never happened: 1800
// seconds is still fresh, 1801 is stale. One stale service is enough to have all linked services
// synced, the fresh ones included. Only the Boolean false switches this off, so the text "no" does
// not.
void SessionTest::automaticSync_data()
{
    QTest::addColumn<QJsonValue>("autoSync");
    QTest::addColumn<qint64>("spotifyAge");   // seconds since the last sync; -1: never
    QTest::addColumn<qint64>("deezerAge");
    QTest::addColumn<QStringList>("synced");  // providers of the one sync request; empty: none
    const QStringList both{QStringLiteral("spotify"), QStringLiteral("deezer")};
    QTest::newRow("one stale, one fresh") << QJsonValue() << qint64(31 * 60) << qint64(5 * 60) << both;
    QTest::newRow("all fresh") << QJsonValue() << qint64(5 * 60) << qint64(60) << QStringList();
    QTest::newRow("never synced") << QJsonValue() << qint64(-1) << qint64(60) << both;
    QTest::newRow("exactly 30 minutes") << QJsonValue() << qint64(1800) << qint64(60) << QStringList();
    QTest::newRow("one second more") << QJsonValue() << qint64(1801) << qint64(60) << both;
    QTest::newRow("switched off") << QJsonValue(false) << qint64(-1) << qint64(-1) << QStringList();
    QTest::newRow("not a Boolean") << QJsonValue(QStringLiteral("no")) << qint64(-1) << qint64(60) << both;
}

void SessionTest::automaticSync()
{
    QFETCH(QJsonValue, autoSync);
    QFETCH(qint64, spotifyAge);
    QFETCH(qint64, deezerAge);
    QFETCH(QStringList, synced);
    if (!autoSync.isUndefined())
        Defaults::standard().setValue(QStringLiteral("autoSync"), autoSync);
    // A fixed time makes the age of each service exact. With the running clock, the rows at 1800
    // and 1801 seconds could change sides while the test signs in.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
    m_session->setClock([=] { return now; });
    const StandinUser user = m_world->standin.createUser();
    // Turns an age into the stored timestamp: 31 * 60 seconds gives 11:29:00 on that day, and a
    // negative age gives null for a service that was never synced.
    auto age = [&](qint64 seconds) {
        return seconds < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(AccountFixture::timestamp(now.addSecs(-seconds)));
    };
    m_world->standin.insertRows(QStringLiteral("music_connections"),
                                QJsonArray{AccountFixture::connection(user.id, QStringLiteral("spotify"), age(spotifyAge)),
                                           AccountFixture::connection(user.id, QStringLiteral("deezer"), age(deezerAge))});
    m_world->standin.clearRequests();
    signInUser(user);
    if (!synced.isEmpty())
        QTRY_VERIFY(m_session->syncingProviders().isEmpty() && !m_world->requests(QStringLiteral("backend"), "POST", "/api/mobile/sync").isEmpty());
    // That no request, or no second one, is sent cannot be polled for, so the test leaves a fixed
    // time for one to turn up.
    QTest::qWait(300);
    const auto requests = m_world->requests(QStringLiteral("backend"), "POST", "/api/mobile/sync");
    if (synced.isEmpty()) {
        QVERIFY(requests.isEmpty());
        return;
    }
    // Both services travel in one request, not in one each, and the comparison below also fixes
    // their order.
    QCOMPARE(requests.size(), 1);
    QStringList sent;
    for (const QJsonValue &value : requests.first().json().object().value(QStringLiteral("providers")).toArray())
        sent.append(value.toString());
    QCOMPARE(sent, synced);
    QVERIFY(m_session->syncingProviders().isEmpty());
}

// The result of sync() tells whether the backend accepted the request. A refusal gives false, yet
// the service must leave the syncing set and the library must still be loaded again.
void SessionTest::syncReportsAcceptance()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("deezer")});
    signInUser(user);
    QVERIFY(QCoro::waitFor(m_session->sync(MusicProvider::deezer)));

    m_world->standin.fault(QStringLiteral("backend"), "POST", "/api/mobile/sync", 500);
    // Counted after the first sync, so the difference of one belongs to the refused sync alone.
    const int loads = hostedCount("GET", "profiles");
    QVERIFY(!QCoro::waitFor(m_session->sync(MusicProvider::deezer)));
    QVERIFY(m_session->syncingProviders().isEmpty());
    QCOMPARE(hostedCount("GET", "profiles"), loads + 1); // the load still ran
}

// While one service is syncing, a second request for it is turned down with false, and syncAll()
// asks only for the remaining services.
void SessionTest::syncSkipsServicesAlreadySyncing()
{
    // The new user's services were never synced: without this the sign-in's automatic sync could
    // still be running when the test starts its own.
    Defaults::standard().setValue(QStringLiteral("autoSync"), false);
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify"), QStringLiteral("deezer")});
    signInUser(user);
    m_world->standin.clearRequests();
    // Long enough for syncAll to start while Spotify's sync is still running.
    m_world->standin.delay(QStringLiteral("backend"), "POST", "/api/mobile/sync", 3000, 1);
    // Started without waiting. The delay set above keeps this request open while the two following
    // calls are made.
    auto spotify = m_session->sync(MusicProvider::spotify);
    QTRY_VERIFY(m_session->syncingProviders().contains(MusicProvider::spotify));
    // Already syncing: nothing is asked and nothing is loaded.
    QVERIFY(!QCoro::waitFor(m_session->sync(MusicProvider::spotify)));
    // What syncAll asked for is checked below, on the requests: whether Spotify's own sync is
    // still running once syncAll returns depends on the machine's load.
    QCoro::waitFor(m_session->syncAll());
    QVERIFY(!m_session->syncingProviders().contains(MusicProvider::deezer));
    // A task can only be moved, and awaiting it here collects the result of the first sync, which
    // must still be true despite the calls made in between.
    QVERIFY(QCoro::waitFor(std::move(spotify)));
    QVERIFY(m_session->syncingProviders().isEmpty());
    const auto requests = m_world->requests(QStringLiteral("backend"), "POST", "/api/mobile/sync");
    // The two requests travel on separate connections, so the stand-in may see them in either
    // order under load.
    QStringList asked;
    // Joining each request's providers keeps the grouping visible: a request for both services
    // would read "deezer+spotify" as one entry and fail the comparison with two single ones.
    for (const auto &request : requests)
        asked << request.json().object().value("providers").toVariant().toStringList().join(u'+');
    asked.sort();
    QCOMPARE(asked, (QStringList{QStringLiteral("deezer"), QStringLiteral("spotify")}));
}

// The flag chooses which of two edits the test makes, as both follow the same course: shown at
// once, written to the profile, and undone if the write fails.
void SessionTest::profileEditsRollBack_data()
{
    QTest::addColumn<bool>("name");
    QTest::newRow("first name") << true;
    QTest::newRow("favourite service") << false;
}

void SessionTest::profileEditsRollBack()
{
    QFETCH(bool, name);
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")}, QStringLiteral("Léa"));
    signInUser(user);
    // The write is refused after 300 milliseconds. No count is given, so the refusal lasts until
    // clearFaults() further down.
    m_world->standin.fault(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles", 500, {}, 300);
    if (name) {
        QSignalSpy changed(m_session.get(), &Session::displayNameChanged);
        // The task runs up to its first wait as soon as it is called, so the new name is already
        // visible on the next line, before any answer has come.
        auto write = m_session->setDisplayName(QStringLiteral("Zoé"));
        // Shown at once while the write runs, then rolled back.
        QCOMPARE(m_session->displayName(), std::optional<QString>(QStringLiteral("Zoé")));
        QVERIFY(!QCoro::waitFor(std::move(write)));
        QCOMPARE(m_session->displayName(), std::optional<QString>(QStringLiteral("Léa")));
        // One change to "Zoé" and one back to "Léa", so a view bound to the signal follows the
        // rollback as well.
        QCOMPARE(changed.size(), 2);
    } else {
        // Here the rollback shows only in the value, as the result of the call is not looked at.
        // The earlier value was no favourite at all, hence nullopt afterwards.
        auto write = m_session->setPreferredProvider(MusicProvider::spotify);
        QCOMPARE(m_session->preferredProvider(), std::optional(MusicProvider::spotify));
        QCoro::waitFor(std::move(write));
        QCOMPARE(m_session->preferredProvider(), std::nullopt);
    }
    // The stored profile is untouched.
    const QJsonObject stored = m_world->standin.rows(QStringLiteral("profiles"), user.id).first().toObject();
    QCOMPARE(stored.value(QStringLiteral("display_name")).toString(), QStringLiteral("Léa"));
    QVERIFY(stored.value(QStringLiteral("preferred_provider")).isNull());

    // Once the service answers again, the edit sticks.
    m_world->standin.clearFaults();
    if (name) {
        QVERIFY(QCoro::waitFor(m_session->setDisplayName(QStringLiteral("Zoé"))));
        QCOMPARE(m_world->standin.rows(QStringLiteral("profiles"), user.id).first().toObject().value("display_name").toString(),
                 QStringLiteral("Zoé"));
    } else {
        QCoro::waitFor(m_session->setPreferredProvider(MusicProvider::spotify));
        QCOMPARE(m_session->preferredProvider(), std::optional(MusicProvider::spotify));
        // Clearing the favourite is also a write: it has to store null in the profile and not just
        // forget the value locally.
        QCoro::waitFor(m_session->setPreferredProvider(std::nullopt));
        QVERIFY(m_world->standin.rows(QStringLiteral("profiles"), user.id).first().toObject().value("preferred_provider").isNull());
    }
}

// Pinning writes with POST and unpinning with DELETE, so the method selects which of the two
// directions fails.
void SessionTest::pinsRollBack_data()
{
    QTest::addColumn<bool>("pinFirst");
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("pin fails") << false << QByteArray("POST");
    QTest::newRow("unpin fails") << true << QByteArray("DELETE");
}

void SessionTest::pinsRollBack()
{
    QFETCH(bool, pinFirst);
    QFETCH(QByteArray, method);
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")});
    signInUser(user);
    QVERIFY(!m_session->library().playlists.isEmpty());
    // Taken from the library so that the pin has a card to show. pinnedPlaylists() leaves out pins
    // whose playlist is not in the library.
    const QString source = m_session->library().playlists.first().source;
    // The unpin case needs a pin that was really stored, so this toggle runs before the fault is
    // set.
    if (pinFirst) {
        QCOMPARE(QCoro::waitFor(m_session->togglePin(source)), std::nullopt);
        QCOMPARE(m_session->pinnedPlaylists().size(), 1);
    }
    // The whole list is kept, so the final comparison covers the order of the pins as well as
    // their presence.
    const QStringList before = m_session->pinned();
    m_world->standin.fault(QStringLiteral("hosted"), method, "/rest/v1/pinned_playlists", 500, {}, 300);
    auto toggle = m_session->togglePin(source);
    // The expected value depends on the direction: without an earlier pin the source must appear,
    // with one it must be gone.
    QCOMPARE(m_session->pinned().contains(source), !pinFirst); // shown at once
    // togglePin() returns nullopt on success and otherwise the message to show, here in the
    // language set in initTestCase().
    QCOMPARE(QCoro::waitFor(std::move(toggle)), std::optional<QString>(QStringLiteral("Ça n'a pas marché, réessaie.")));
    QCOMPARE(m_session->pinned(), before);
}

// The limit of six applies to the stored pins, not to the cards on screen. These six point to
// playlists the library does not have, so no card is shown and a seventh pin is still refused.
void SessionTest::seventhPinRefused()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")});
    QJsonArray pins;
    for (int i = 0; i < 6; ++i)
        pins.append(QJsonObject{{"user_id", user.id}, {"source", QStringLiteral("spotify:playlist:gone%1").arg(i)}});
    m_world->standin.insertRows(QStringLiteral("pinned_playlists"), pins);
    signInUser(user);
    QCOMPARE(m_session->pinned().size(), 6);
    QVERIFY(m_session->pinnedPlaylists().isEmpty()); // their cards are gone, they still count
    const QString source = m_session->library().playlists.first().source;
    // With the record emptied, the count of 0 below shows that the refusal is decided locally and
    // nothing is sent.
    m_world->standin.clearRequests();
    QCOMPARE(QCoro::waitFor(m_session->togglePin(source)),
             std::optional<QString>(QStringLiteral("Six playlists épinglées au maximum")));
    QCOMPARE(m_session->pinned().size(), 6);
    QCOMPARE(hostedCount("POST", "pinned_playlists"), 0);
    // Unpinning one of the six is allowed.
    QCOMPARE(QCoro::waitFor(m_session->togglePin(QStringLiteral("spotify:playlist:gone0"))), std::nullopt);
    QCOMPARE(m_session->pinned().size(), 5);
}

// A callback counts only if its first nonce item equals the pending one; otherwise it leaves no
// outcome. After that a missing status reads as failed, and a missing or unknown service as
// Spotify. For "nonce=%n&nonce=x&status=denied&status=connected" the first items win, so the
// outcome is denied. Only connected loads the library again.
void SessionTest::linkCallback_data()
{
    QTest::addColumn<QString>("query");   // "%n" stands for the pending nonce
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("outcome"); // empty: none
    QTest::addColumn<bool>("loads");
    QTest::newRow("connected") << "nonce=%n&service=spotify&status=connected" << "spotify" << "connected" << true;
    QTest::newRow("wrong nonce") << "nonce=other&status=connected" << "" << "" << false;
    QTest::newRow("nonce without value") << "nonce=&status=connected" << "" << "" << false;
    QTest::newRow("nonce item without =") << "nonce&status=connected" << "" << "" << false;
    QTest::newRow("no status") << "nonce=%n" << "spotify" << "failed" << false;
    QTest::newRow("first item counts") << "nonce=%n&nonce=x&status=denied&status=connected" << "spotify" << "denied" << false;
    QTest::newRow("unknown service is Spotify") << "nonce=%n&service=tidal&status=restricted" << "spotify" << "restricted" << false;
    QTest::newRow("deezer unavailable") << "nonce=%n&service=deezer&status=unavailable" << "deezer" << "unavailable" << false;
    // Without a receipt the confirm status is kept as the outcome, while a receipt the backend
    // does not know turns it into failed.
    QTest::newRow("confirm without receipt") << "nonce=%n&status=confirm" << "spotify" << "confirm" << false;
    QTest::newRow("confirm with unknown receipt") << "nonce=%n&status=confirm&receipt=nope" << "spotify" << "failed" << false;
}

void SessionTest::linkCallback()
{
    QFETCH(QString, query);
    QFETCH(QString, provider);
    QFETCH(QString, outcome);
    QFETCH(bool, loads);
    const StandinUser user = m_world->standin.createUser();
    signInUser(user);
    m_world->standin.clearRequests();
    // The placeholder is replaced in a copy of the query, at the moment the page answers. Queries
    // without "%n" pass through unchanged, which is how the rows with a wrong or empty nonce are
    // made.
    QCoro::waitFor(m_session->link(pageAnswering(m_session.get(), [&](const QString &nonce) {
        return linked(QString(query).replace(QStringLiteral("%n"), nonce));
    })));
    // The nonce is dropped once the page has returned, also when its callback was ignored, so it
    // cannot serve a later callback.
    QCOMPARE(m_session->pendingLinkNonce(), std::nullopt);
    if (outcome.isEmpty()) {
        QCOMPARE(m_session->linkOutcome(), std::nullopt);
    } else {
        QVERIFY(m_session->linkOutcome());
        QCOMPARE(providerId(m_session->linkOutcome()->provider), provider);
        QCOMPARE(m_session->linkOutcome()->outcome, outcome);
    }
    if (loads)
        QTRY_COMPARE(hostedCount("GET", "profiles"), 1);
    // Gives an unwanted load time to show. For the rows that do load, it also lets a second one
    // appear before the count is compared.
    QTest::qWait(100);
    QCOMPARE(hostedCount("GET", "profiles"), loads ? 1 : 0);
}

// The callback can reach the session by two routes, the bus and the sign-in window. The first
// valid one settles the link and uses up the nonce, so whatever comes second is ignored.
void SessionTest::forwardedCallbackReachesSession()
{
    const StandinUser user = m_world->standin.createUser();
    signInUser(user);
    // The process id keeps the bus name apart from that of other test runs on the same session
    // bus.
    const QString name = UrlForwarder::serviceName + QStringLiteral(".test%1").arg(QCoreApplication::applicationPid());
    UrlForwarder first(QDBusConnection::sessionBus(), name);
    QVERIFY(first.claim());
    connect(&first, &UrlForwarder::urlReceived, m_session.get(), &Session::handle);

    // The page never answers by itself: the callback comes from another launch, the way the
    // desktop's URL handler delivers it.
    bool forwarded = false;
    // A second connection has its own identity on the bus, so within one process it can play the
    // part of another launch.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second-launch"));
    // Captures by reference and is a named local, so it stays alive through the waitFor() below,
    // which the coroutine needs each time it resumes.
    auto authenticate = [&](QUrl) -> QCoro::Task<QUrl> {
        const QString nonce = m_session->pendingLinkNonce().value_or(QString());
        UrlForwarder second(other, name);
        // A stale callback first: ignored, the link keeps waiting.
        second.forward(linked(QStringLiteral("nonce=stale&status=connected")));
        second.forward(linked(QStringLiteral("nonce=%1&service=spotify&status=connected").arg(nonce)));
        forwarded = true;
        // The forwarded URL may already have been handled while the second launch waited.
        while (!m_session->linkOutcome())
            co_await qCoro(m_session.get(), &Session::linkOutcomeChanged);
        // The sign-in window's own result is the same URL: a second delivery changes nothing.
        co_return linked(QStringLiteral("nonce=%1&status=denied").arg(nonce));
    };
    QCoro::waitFor(m_session->link(authenticate));
    // Named connections are kept by Qt until they are released by name, so the one opened above is
    // given back here.
    QDBusConnection::disconnectFromBus(QStringLiteral("second-launch"));
    QVERIFY(forwarded);
    QVERIFY(m_session->linkOutcome());
    // Still connected although the page itself returned denied with the same nonce, which shows
    // that the second delivery had no effect.
    QCOMPARE(m_session->linkOutcome()->outcome, QStringLiteral("connected"));
    QCOMPARE(m_session->pendingLinkNonce(), std::nullopt);
}

// The library is loaded again in every case in which access was granted, even if linking then
// fails, and not when the user refused. The outcome taken has its own name but shares the message
// of failed.
void SessionTest::linkAppleMusic_data()
{
    QTest::addColumn<int>("authorization");
    QTest::addColumn<bool>("tokenFails");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("loads");
    QTest::newRow("connected") << int(AppleMusicAccess::Authorization::authorized) << false << false
                               << "connected" << "Apple Music est lié à Orbel." << true;
    QTest::newRow("refused") << int(AppleMusicAccess::Authorization::denied) << false << false << "denied"
                             << "Liaison avec Apple Music annulée." << false;
    QTest::newRow("no user token") << int(AppleMusicAccess::Authorization::authorized) << true << false
                                   << "failed" << "La liaison avec Apple Music a échoué, réessaie." << true;
    QTest::newRow("taken") << int(AppleMusicAccess::Authorization::authorized) << false << true << "taken"
                           << "La liaison avec Apple Music a échoué, réessaie." << true;
}

void SessionTest::linkAppleMusic()
{
    QFETCH(int, authorization);
    QFETCH(bool, tokenFails);
    QFETCH(bool, taken);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    QFETCH(bool, loads);
    auto music = std::make_shared<FakeAppleMusic>();
    music->authorization = AppleMusicAccess::Authorization(authorization);
    music->tokenFails = tokenFails;
    m_session->setAppleMusicAccess(music);
    m_world->standin.setSettings(QJsonObject{{"appleMusicTaken", taken}});
    const StandinUser user = m_world->standin.createUser();
    signInUser(user);
    m_world->standin.clearRequests();
    QSignalSpy linkSyncing(m_session.get(), &Session::linkSyncingChanged);
    QCoro::waitFor(m_session->linkAppleMusic());
    QVERIFY(m_session->linkOutcome());
    QCOMPARE(m_session->linkOutcome()->provider, MusicProvider::appleMusic);
    QCOMPARE(m_session->linkOutcome()->outcome, outcome);
    QCOMPARE(linkOutcomeMessage(outcome, MusicProvider::appleMusic), message);
    // Compared without polling, so the load's read must already have been made when
    // linkAppleMusic() returns.
    QCOMPARE(hostedCount("GET", "profiles"), loads ? 1 : 0);
    QVERIFY(!m_session->linkSyncing());
    // Two changes are one on and one off, so the indicator was really shown during a successful
    // link and did not merely end up off.
    if (outcome == QLatin1String("connected"))
        QCOMPARE(linkSyncing.size(), 2);
}

// Unlinking the favourite service also clears the favourite, both in the session and in the stored
// profile. A favourite left behind would name a service that is no longer linked.
void SessionTest::unlinkFavourite()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify"), QStringLiteral("deezer")});
    signInUser(user);
    QCoro::waitFor(m_session->setPreferredProvider(MusicProvider::deezer));
    QCoro::waitFor(m_session->unlink(MusicProvider::deezer));
    QCOMPARE(m_session->preferredProvider(), std::nullopt);
    QCOMPARE(m_session->library().services.size(), 1);
    QCOMPARE(m_session->library().services.first().provider, MusicProvider::spotify);
    QVERIFY(m_world->standin.rows(QStringLiteral("profiles"), user.id).first().toObject().value("preferred_provider").isNull());
}

// If the delete is refused, the service stays listed and no load follows, as nothing has changed
// on the hosted side.
void SessionTest::failedUnlinkChangesNothing()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("deezer")});
    signInUser(user);
    m_world->standin.fault(QStringLiteral("hosted"), "DELETE", "/rest/v1/music_connections", 500);
    m_world->standin.clearRequests();
    QCoro::waitFor(m_session->unlink(MusicProvider::deezer));
    QCOMPARE(m_session->library().services.size(), 1);
    QCOMPARE(hostedCount("GET", "profiles"), 0);
}

// These edits change only the library held in memory and return what the caller needs to undo
// them: the index of a removed card or the renamed card itself.
void SessionTest::libraryEdits()
{
    const StandinUser user = m_world->standin.createUser({QStringLiteral("spotify")});
    signInUser(user);
    const QList<LibraryCard> cards = m_session->library().playlists;
    QVERIFY(cards.size() >= 3);

    // A card that differs only in its track count is another card.
    LibraryCard other = cards.at(1);
    other.trackCount = other.trackCount.value_or(0) + 1;
    // Cards are matched as whole values, so the changed copy is not found and nothing is removed.
    // The unchanged card is then found at index 1.
    QCOMPARE(m_session->removePlaylistCard(other), std::nullopt);
    QCOMPARE(m_session->removePlaylistCard(cards.at(1)), std::optional<int>(1));
    // A position beyond the end is accepted and puts the card last, so an undo still works if the
    // list has become shorter in the meantime.
    m_session->insertPlaylistCard(cards.at(1), 1000);
    QCOMPARE(m_session->library().playlists.last(), cards.at(1));

    const auto renamed = m_session->renamePlaylistCard(cards.at(0), QStringLiteral("Nouveau"));
    QVERIFY(renamed);
    QCOMPARE(renamed->title, QStringLiteral("Nouveau"));
    // Renaming back gives a card equal to the original, which shows that the title is the only
    // field a rename touches. The card also keeps its place at the front.
    QCOMPARE(m_session->renamePlaylistCard(*renamed, cards.at(0).title), std::optional(cards.at(0)));
    QCOMPARE(m_session->library().playlists.first(), cards.at(0));

    Track first;
    first.id = QStringLiteral("spotify:t1");
    first.cover = QStringLiteral("https://example.org/c.jpg");
    // A pending playlist goes to the front of the list. Its first track provides the artwork and a
    // count of 1; without a track the count is 0 and there is no artwork.
    const LibraryCard pending = m_session->addPendingPlaylist(QStringLiteral("Été"), MusicProvider::spotify, first);
    QVERIFY(pending.itemId.startsWith(QStringLiteral("pending-")));
    // The prefix "pending-" takes 8 characters, which leaves 36 for the part that follows it.
    QCOMPARE(pending.itemId.size(), 8 + 36);
    QCOMPARE(pending.source, QStringLiteral("spotify:playlist:") + pending.itemId);
    QCOMPARE(pending.trackCount, std::optional<qint64>(1));
    QCOMPARE(pending.artworkUrl, first.cover);
    QCOMPARE(m_session->library().playlists.first(), pending);
    const LibraryCard empty = m_session->addPendingPlaylist(QStringLiteral("Vide"), MusicProvider::deezer, std::nullopt);
    QCOMPARE(empty.trackCount, std::optional<qint64>(0));
    QCOMPARE(empty.artworkUrl, std::nullopt);

    const int liked = m_session->library().savedTracks.size();
    const Track known = m_session->library().savedTracks.first();
    // Adding a track that is already saved must not create a duplicate, so the count stays the
    // same.
    m_session->addSavedTrack(known);
    QCOMPARE(m_session->library().savedTracks.size(), liked);
    m_session->removeSavedTrack(known.id);
    QCOMPARE(m_session->library().savedTracks.size(), liked - 1);
    // Once removed, the same track can be added again and is placed first.
    m_session->addSavedTrack(known);
    QCOMPARE(m_session->library().savedTracks.first(), known);
}

// Starts the tests with an event loop but without a graphical interface, which the timers, the
// network and the bus need. The include after it brings in the meta-object code for a Q_OBJECT
// class defined in a source file.
QTEST_GUILESS_MAIN(SessionTest)
#include "tst_Session.moc"
