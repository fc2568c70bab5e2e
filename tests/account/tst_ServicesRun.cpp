/*
 * Checks how ServicesRun turns announced and polled counts into the number on screen, then drives
 * whole link-and-sync runs. The count tests call static functions with fixed seconds, so no clock
 * or server is involved. The run tests first bring a session to the signed-in state with its
 * library loaded, then start a run and read its stage, text and totals once the task has ended.
 * Each also checks that the service is no longer busy, whether the run succeeded or failed.
 */
#include "common/AccountFixture.h"

#include "account/AppleMusicAccess.h"
#include "account/ServicesRun.h"
#include "account/Session.h"
#include "core/Defaults.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <cmath>

// addColumn() and QFETCH handle a column's type through Qt's meta-type system, so the optionals
// used as columns are declared to it here.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<bool>)

// The onboarding's link-and-sync runs: the shown counts, and whole runs against the stand-in.
class ServicesRunTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeConstant_data();
    void timeConstant();
    void shownCount_data();
    void shownCount();
    void deezerWithoutOutcomeFails();
    void refusedAppleMusicFails();
    void spotifyRunEndsWithTotals();
    void unconfirmedSyncTimesOut();

private:
    void world();
    void signedInSession(const QStringList &linked = {});

    std::unique_ptr<AccountFixture> m_world;
    std::unique_ptr<Session> m_session;
};

// The error texts below are compared in French, so the language is fixed before the first run puts
// one together.
void ServicesRunTest::initTestCase()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void ServicesRunTest::timeConstant_data()
{
    QTest::addColumn<std::optional<int>>("tracks");
    QTest::addColumn<std::optional<int>>("playlists");
    QTest::addColumn<double>("tau");
    // The divided number grows with the library but has limits: 50 tracks and no announced counts
    // both give 12, 1000 tracks with 20 playlists give 35, and 20000 tracks give 240.
    QTest::newRow("1000 tracks, 20 playlists") << std::optional(1000) << std::optional(20) << 35 / 1.77;
    QTest::newRow("small library") << std::optional(50) << std::optional<int>() << 12 / 1.77;
    QTest::newRow("huge library") << std::optional(20000) << std::optional<int>() << 240 / 1.77;
    QTest::newRow("nothing announced") << std::optional<int>() << std::optional<int>() << 12 / 1.77;
}

void ServicesRunTest::timeConstant()
{
    QFETCH(std::optional<int>, tracks);
    QFETCH(std::optional<int>, playlists);
    QFETCH(double, tau);
    // Compared with a tolerance because the expected values are themselves rounded divisions.
    QVERIFY(std::abs(ServicesRun::timeConstant({tracks, playlists}) - tau) < 1e-9);
}

void ServicesRunTest::shownCount_data()
{
    QTest::addColumn<std::optional<int>>("expected");
    QTest::addColumn<int>("polled");
    QTest::addColumn<double>("previous");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<std::optional<bool>>("result");
    QTest::addColumn<double>("shown");
    const auto none = std::optional<bool>();
    // Without polls or a result, the rows follow expected × 0.9 × (1 − e^(−seconds / tau)),
    // rounded down, with tau about 19.77. For 1000 tracks after 20 s that is 900 × 0.636 = 572.7,
    // shown as 572.
    QTest::newRow("tracks after 0.4 s") << std::optional(1000) << 0 << 0.0 << 0.4 << none << 18.0;
    QTest::newRow("tracks after 10 s") << std::optional(1000) << 0 << 0.0 << 10.0 << none << 357.0;
    QTest::newRow("tracks after 20 s") << std::optional(1000) << 0 << 0.0 << 20.0 << none << 572.0;
    QTest::newRow("tracks after 60 s") << std::optional(1000) << 0 << 0.0 << 60.0 << none << 856.0;
    QTest::newRow("playlists after 10 s") << std::optional(20) << 0 << 0.0 << 10.0 << none << 7.0;
    QTest::newRow("playlists after 20 s") << std::optional(20) << 0 << 0.0 << 20.0 << none << 11.0;
    // A poll above the curve takes over, but an unconfirmed count stops at 95 %: 5000 polled
    // against 1000 expected shows 950.
    QTest::newRow("polls carry it to 95 %") << std::optional(1000) << 5000 << 0.0 << 10.0 << none << 950.0;
    QTest::newRow("playlists capped at 95 %") << std::optional(20) << 50 << 0.0 << 10.0 << none << 19.0;
    // The curve alone would give 357 after 10 s, so the earlier 600 stays.
    QTest::newRow("never goes down") << std::optional(1000) << 0 << 600.0 << 10.0 << none << 600.0;
    // With nothing to aim at, the polled number is shown as it is, even when it is lower than the
    // 80 shown before.
    QTest::newRow("no expected count follows polls") << std::optional<int>() << 42 << 80.0 << 10.0 << none << 42.0;
    // Once confirmed, each step adds 2/15 of the expected count: 1500 × 2/15 = 200, so 300 becomes
    // 500. In the next row 1400 + 200 would pass the end and is held at 1500.
    QTest::newRow("confirmed climbs by 2/15") << std::optional(1500) << 0 << 300.0 << 10.0 << std::optional(true) << 500.0;
    QTest::newRow("confirmed stops at the count") << std::optional(1500) << 0 << 1400.0 << 10.0 << std::optional(true) << 1500.0;
    QTest::newRow("expected zero") << std::optional(0) << 0 << 0.0 << 0.4 << none << 0.0;
}

void ServicesRunTest::shownCount()
{
    QFETCH(std::optional<int>, expected);
    QFETCH(int, polled);
    QFETCH(double, previous);
    QFETCH(double, seconds);
    QFETCH(std::optional<bool>, result);
    QFETCH(double, shown);
    // One tau serves all the rows, including those that expect 1500 or nothing, so the numbers
    // above hold only for 1000 tracks and 20 playlists.
    const double tau = ServicesRun::timeConstant({1000, 20});
    QCOMPARE(ServicesRun::shownCount(expected, polled, previous, seconds, tau, result), shown);
    // An expected count of zero is already reached at the first step, although nothing was ever
    // counted up.
    if (expected && *expected == 0)
        QVERIFY(ServicesRun::reached(expected, shown));
}

void ServicesRunTest::world()
{
    m_session.reset();
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
    m_session = std::make_unique<Session>();
}

void ServicesRunTest::signedInSession(const QStringList &linked)
{
    world();
    // The session is started while signed out, so the sign-in reaches it as a change. Its state
    // and library follow through the event loop, hence the two waits: a run then begins with the
    // first library load already over.
    m_session->start();
    QVERIFY(m_world->signIn(m_world->standin.createUser(linked)));
    QTRY_COMPARE(m_session->state(), Session::State::signedIn);
    QTRY_VERIFY(m_session->libraryLoaded());
}

void ServicesRunTest::deezerWithoutOutcomeFails()
{
    signedInSession();
    ServicesRun runs;
    // Nothing is passed to follow the link page, so the linking ends with no outcome and the run
    // must report that as a failure.
    QCoro::waitFor(runs.start(MusicProvider::deezer, m_session.get(), {}));
    const auto run = runs.run(MusicProvider::deezer);
    QVERIFY(run);
    QCOMPARE(run->stage, ServicesRun::Stage::error);
    QCOMPARE(run->text, std::optional<QString>(QStringLiteral("La liaison avec Deezer a échoué, réessaie.")));
    QVERIFY(runs.busyWith().isEmpty());
    // latest() still names the service after its run has ended, while busyWith() has dropped it.
    QCOMPARE(runs.latest(), std::optional(MusicProvider::deezer));
}

void ServicesRunTest::refusedAppleMusicFails()
{
    signedInSession();
    auto refusing = std::make_shared<FakeAppleMusic>();
    refusing->authorization = AppleMusicAccess::Authorization::denied;
    // Must be set before start(), so that the run meets the refusal. A refusal has its own text,
    // which says the linking was cancelled and not that it failed.
    m_session->setAppleMusicAccess(refusing);
    ServicesRun runs;
    QCoro::waitFor(runs.start(MusicProvider::appleMusic, m_session.get(), {}));
    QCOMPARE(runs.run(MusicProvider::appleMusic)->stage, ServicesRun::Stage::error);
    QCOMPARE(runs.run(MusicProvider::appleMusic)->text,
             std::optional<QString>(QStringLiteral("Liaison avec Apple Music annulée.")));
    QVERIFY(runs.busyWith().isEmpty());
}

void ServicesRunTest::spotifyRunEndsWithTotals()
{
    signedInSession();
    m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 1500}});
    ServicesRun runs;
    QList<ServicesRun::Stage> stages;
    // runsChanged can fire several times within one stage, for instance as counts move, so a stage
    // is noted only when it differs from the last.
    connect(&runs, &ServicesRun::runsChanged, this, [&] {
        const auto run = runs.run(MusicProvider::spotify);
        if (run && (stages.isEmpty() || stages.last() != run->stage))
            stages.append(run->stage);
    });
    // Not awaited yet: a QCoro task runs at once up to its first suspension, so the service is
    // already busy on the next line.
    auto running = runs.start(MusicProvider::spotify, m_session.get(), AccountFixture::followLinkPage);
    QVERIFY(runs.busyWith().contains(MusicProvider::spotify));
    // A second start while it runs changes nothing.
    QCoro::waitFor(runs.start(MusicProvider::spotify, m_session.get(), AccountFixture::followLinkPage));
    QCoro::waitFor(std::move(running));

    const auto run = runs.run(MusicProvider::spotify);
    QVERIFY(run);
    // The exact list also covers the second start: had it begun a run of its own, its stages would
    // show up here as well.
    QCOMPARE(stages, (QList<ServicesRun::Stage>{ServicesRun::Stage::connecting, ServicesRun::Stage::counting,
                                                 ServicesRun::Stage::syncing, ServicesRun::Stage::done}));
    QVERIFY(run->expected.tracks);
    // At the end the stored count has caught up with the number announced at the start.
    QCOMPARE(run->stored.tracks, *run->expected.tracks);
    QVERIFY(run->totals);
    QVERIFY(run->totals->tracks > 0);
    QVERIFY(run->totals->playlists > 0);
    QVERIFY(runs.busyWith().isEmpty());
    // The library was loaded again once the sync was seen.
    QVERIFY(!m_session->library().services.isEmpty());
}

void ServicesRunTest::unconfirmedSyncTimesOut()
{
    signedInSession();
    m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 600000}});
    ServicesRun runs;
    runs.setWaitLimitForTesting(std::chrono::milliseconds(1500));
    QCoro::waitFor(runs.start(MusicProvider::spotify, m_session.get(), AccountFixture::followLinkPage));
    const auto run = runs.run(MusicProvider::spotify);
    QCOMPARE(run->stage, ServicesRun::Stage::error);
    QCOMPARE(run->text, std::optional<QString>(
                            QStringLiteral("La synchronisation de Spotify prend trop de temps, réessaie plus tard.")));
    // A run that gave up must free the service too, or it would stay busy after the text has asked
    // the user to try again later.
    QVERIFY(runs.busyWith().isEmpty());
}

QTEST_GUILESS_MAIN(ServicesRunTest)
#include "tst_ServicesRun.moc"
