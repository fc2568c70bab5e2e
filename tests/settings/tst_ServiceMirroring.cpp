// The per-service mirroring switches against the stand-in's "music_connections" table: what a
// load accepts, the raw requests, rollbacks with their toast, the owner's scope, and writes for one
// service going out one after another.
#include "common/AccountFixture.h"

#include "navigation/Toaster.h"
#include "core/Defaults.h"
#include "settings/ServiceMirroring.h"

#include <QtTest>

#include <qcoro/qcorotask.h>

class ServiceMirroringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void loadAccepts_data();
    void loadAccepts();
    void requestsAsSent();
    void failedUpdateRevertsAndToasts();
    void anotherUsersRowIsUntouched();
    void flipsGoOutOneAfterAnother_data();
    void flipsGoOutOneAfterAnother();

private:
    bool autoUpdate(const QString &userId, const QString &provider) const;

    std::unique_ptr<AccountFixture> m_world;
    StandinUser m_user;
};

// The toast's message is compared in French, so the language is fixed for the whole run and
// removed again at the end.
void ServiceMirroringTest::initTestCase()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void ServiceMirroringTest::cleanupTestCase()
{
    Defaults::standard().remove(QStringLiteral("language"));
}

void ServiceMirroringTest::init()
{
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
    m_user = m_world->standin.createUser({QStringLiteral("spotify"), QStringLiteral("deezer")}, QStringLiteral("Léa"));
    QVERIFY(m_world->signIn(m_user));
    // Signing in may have left requests behind, and the tests count theirs exactly.
    m_world->standin.clearRequests();
}

void ServiceMirroringTest::cleanup()
{
    // Done here rather than at the end of each test, so that a failed check also gets its world
    // torn down.
    m_world.reset();
}

bool ServiceMirroringTest::autoUpdate(const QString &userId, const QString &provider) const
{
    for (const QJsonValue &row : m_world->standin.rows(QStringLiteral("music_connections"), userId)) {
        if (row[QStringLiteral("provider")] == provider)
            return row[QStringLiteral("auto_update")].toBool(false);
    }
    return false;
}

void ServiceMirroringTest::loadAccepts_data()
{
    QTest::addColumn<QByteArray>("answer");   // empty: the stand-in's own rows
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QVariantMap>("values");

    QTest::newRow("the user's rows, on by default") << QByteArray() << 200 << true
                                                    << QVariantMap{{"spotify", true}, {"deezer", true}};
    // A service the application does not know costs only its own row: tidal is left out and
    // spotify is still read.
    QTest::newRow("unknown service skipped")
        << QByteArray(R"([{"provider":"tidal","auto_update":false},{"provider":"spotify","auto_update":false}])")
        << 200 << true << QVariantMap{{"spotify", false}};
    QTest::newRow("first row of a service wins")
        << QByteArray(R"([{"provider":"spotify","auto_update":false},{"provider":"spotify","auto_update":true}])")
        << 200 << true << QVariantMap{{"spotify", false}};
    // An empty array is a valid answer, so loaded() is true with no values. This differs from the
    // "null" answer further down, which is not a list and fails.
    QTest::newRow("no rows still counts as loaded") << QByteArray("[]") << 200 << true << QVariantMap();
    // One bad row rejects the whole answer: the valid spotify row before it is not kept either.
    QTest::newRow("missing column fails the answer")
        << QByteArray(R"([{"provider":"spotify","auto_update":true},{"provider":"deezer"}])") << 200 << false << QVariantMap();
    QTest::newRow("null value fails the answer")
        << QByteArray(R"([{"provider":"spotify","auto_update":null}])") << 200 << false << QVariantMap();
    QTest::newRow("null answer") << QByteArray("null") << 200 << false << QVariantMap();
    QTest::newRow("server error") << QByteArray("{}") << 500 << false << QVariantMap();
}

void ServiceMirroringTest::loadAccepts()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(bool, loaded);
    QFETCH(QVariantMap, values);
    if (!answer.isEmpty())
        m_world->standin.fault(QStringLiteral("hosted"), "GET", "/rest/v1/music_connections", status, answer);
    ServiceMirroring mirroring;
    // Turns the event loop until the request has been answered, so the checks below see the final
    // state.
    QCoro::waitFor(mirroring.loadValues());
    QCOMPARE(mirroring.loaded(), loaded);
    QCOMPARE(mirroring.values(), values);
    // A linked service without a loaded value reads as on.
    if (loaded && !values.contains(QStringLiteral("deezer")))
        QVERIFY(mirroring.isOn(MusicProvider::deezer));
}

void ServiceMirroringTest::requestsAsSent()
{
    ServiceMirroring mirroring;
    QCoro::waitFor(mirroring.loadValues());
    QCoro::waitFor(mirroring.setAutoValue(MusicProvider::spotify, false));
    const QList<RecordedRequest> reads = m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/music_connections");
    QCOMPARE(reads.size(), 1);
    // Decoded before the comparison, since the comma may be sent percent-encoded.
    QCOMPARE(reads.first().queryItems().queryItemValue(QStringLiteral("select"), QUrl::FullyDecoded),
             QStringLiteral("provider,auto_update"));
    QCOMPARE(reads.first().queryItems().queryItems().size(), 1);   // no filter, order or limit
    const QList<RecordedRequest> writes = m_world->requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/music_connections");
    QCOMPARE(writes.size(), 1);
    // The filter names the service but not the user. Limiting the write to the signed-in user's
    // row is left to the server, which anotherUsersRowIsUntouched() checks.
    QCOMPARE(writes.first().query(), QByteArray("provider=eq.spotify"));
    // Only the changed column is sent, so the rest of the row cannot be overwritten with old
    // values.
    QCOMPARE(writes.first().json().object(), (QJsonObject{{"auto_update", false}}));
    QVERIFY(!autoUpdate(m_user.id, QStringLiteral("spotify")));
    QVERIFY(autoUpdate(m_user.id, QStringLiteral("deezer")));
    QCOMPARE(mirroring.values().value(QStringLiteral("spotify")), QVariant(false));
}

// Follows one refused write: the value goes from true to false at once, back to true when the 500
// arrives, and one toast tells the user.
void ServiceMirroringTest::failedUpdateRevertsAndToasts()
{
    Toaster toaster;
    ServiceMirroring mirroring;
    // Set before the flip, so that the failure has somewhere to report to.
    mirroring.setToaster(&toaster);
    QCoro::waitFor(mirroring.loadValues());
    m_world->standin.fault(QStringLiteral("hosted"), "PATCH", "/rest/v1/music_connections", 500);
    auto write = mirroring.setAutoValue(MusicProvider::spotify, false);
    // No event has been processed since the call, so the switch changes before any answer can
    // come.
    QCOMPARE(mirroring.values().value(QStringLiteral("spotify")), QVariant(false));   // at once
    QCoro::waitFor(std::move(write));
    QCOMPARE(mirroring.values().value(QStringLiteral("spotify")), QVariant(true));
    QCOMPARE(toaster.count(), 1);
    const Toast toast = toaster.toasts().first();
    QCOMPARE(toast.message, QStringLiteral("Le réglage n'a pas pu être enregistré."));
    QCOMPARE(toast.symbol, QStringLiteral("exclamationmark.triangle.fill"));
    QCOMPARE(toast.duration, 4.0);
    QVERIFY(!toast.undoable);
    // The refused request never changed the table, so the restored value and the stored one agree.
    QVERIFY(autoUpdate(m_user.id, QStringLiteral("spotify")));
}

void ServiceMirroringTest::anotherUsersRowIsUntouched()
{
    // The other user has a row for the same service, which "provider=eq.spotify" would also match
    // if the server did not keep users apart.
    const StandinUser other = m_world->standin.createUser({QStringLiteral("spotify")});
    ServiceMirroring mirroring;
    QCoro::waitFor(mirroring.loadValues());
    QCOMPARE(mirroring.values().size(), 2);   // only this user's rows came back
    QCoro::waitFor(mirroring.setAutoValue(MusicProvider::spotify, false));
    QVERIFY(!autoUpdate(m_user.id, QStringLiteral("spotify")));
    QVERIFY(autoUpdate(other.id, QStringLiteral("spotify")));
}

void ServiceMirroringTest::flipsGoOutOneAfterAnother_data()
{
    QTest::addColumn<int>("firstStatus");   // 0: the route answers
    QTest::newRow("both written") << 0;
    // Here the first flip also has to undo itself. That must not disturb the second one, which is
    // already waiting.
    QTest::newRow("first refused") << 500;
}

// Off then on again quickly: the second write leaves only once the first has its answer, so the
// last flip is what the switch and the table both hold, whatever the first one's fate.
void ServiceMirroringTest::flipsGoOutOneAfterAnother()
{
    QFETCH(int, firstStatus);
    Toaster toaster;
    ServiceMirroring mirroring;
    mirroring.setToaster(&toaster);
    QCoro::waitFor(mirroring.loadValues());
    // Holds the first PATCH for 2000 ms and leaves the second alone. With status 0 the held write
    // still succeeds; with 500 it is refused.
    m_world->standin.fault(QStringLiteral("hosted"), "PATCH", "/rest/v1/music_connections", firstStatus, {}, 2000, 1);
    auto off = mirroring.setAutoValue(MusicProvider::spotify, false);
    // Called while the first write is unanswered, which is the overlap under test.
    auto on = mirroring.setAutoValue(MusicProvider::spotify, true);
    // The first flip's write has gone out, and is held: the second waits for its answer.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/music_connections").size(), 1,
                              10000);
    QCoro::waitFor(std::move(off));
    QCoro::waitFor(std::move(on));
    const QList<RecordedRequest> writes = m_world->requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/music_connections");
    QCOMPARE(writes.size(), 2);
    // The order matters, not just the number: were the writes to cross, the table could end up
    // with false although the user's last flip was on.
    QCOMPARE(writes.last().json().object(), (QJsonObject{{"auto_update", true}}));
    QCOMPARE(mirroring.values().value(QStringLiteral("spotify")), QVariant(true));
    QVERIFY(autoUpdate(m_user.id, QStringLiteral("spotify")));
    // Only the refused write gives a toast. The second succeeds in both rows and stays silent.
    QCOMPARE(toaster.count(), firstStatus ? 1 : 0);
}

QTEST_GUILESS_MAIN(ServiceMirroringTest)
#include "tst_ServiceMirroring.moc"
