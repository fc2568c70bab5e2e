/*
 * Replays scripted playback steps against a LyricsPrefetch and records which tracks it hands to
 * its loader. Each data row gets a fresh object, and what that object remembers from one step to
 * the next decides whether a later position causes a load. The loader is a stub that finishes at
 * once, so no player or lyrics service takes part.
 */
#include "nowplaying/LyricsPrefetch.h"

#include "common/FakePlaybackEngine.h"

#include <QTest>

// The lyrics are fetched once per track, after three seconds of play: steps of (track, playing,
// position) or a track change, and the fetches they cause.
class LyricsPrefetchTest : public QObject
{
    Q_OBJECT
private slots:
    void fetchesOncePerTrack_data();
    void fetchesOncePerTrack();
};

void LyricsPrefetchTest::fetchesOncePerTrack_data()
{
    // Each step: "<track>,<playing 0|1>,<position>" or "change".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("fetched");

    QTest::newRow("after three seconds") << QStringList{"a,1,2.75", "a,1,3", "a,1,3.25", "a,1,60"} << QStringList{"a"};
    QTest::newRow("not while paused") << QStringList{"a,0,5", "a,0,6"} << QStringList{};
    QTest::newRow("paused before 3 s, fetched once playing again")
        << QStringList{"a,1,2", "a,0,3.5", "a,1,3.75"} << QStringList{"a"};
    QTest::newRow("seeking back does not fetch again") << QStringList{"a,1,4", "a,1,1", "a,1,4"} << QStringList{"a"};
    // At 0.25 s nothing is due for b although a has played for 10 s; b is fetched at its own 3 s.
    QTest::newRow("the next track after its own seconds")
        << QStringList{"a,1,10", "change", "b,1,0.25", "b,1,3"} << QStringList{"a", "b"};
    QTest::newRow("nothing current") << QStringList{",1,10"} << QStringList{};
    QTest::newRow("a NaN position") << QStringList{"a,1,nan"} << QStringList{};
}

void LyricsPrefetchTest::fetchesOncePerTrack()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, fetched);

    LyricsPrefetch prefetch;
    QStringList loads;
    prefetch.setLoader([&loads](Track track) -> QCoro::Task<> {
        loads.append(track.id.section(':', 1));
        // Makes the lambda a coroutine. A QCoro task runs as soon as it is called, so the list is
        // filled without an event loop.
        co_return;
    });
    for (const QString &step : steps) {
        if (step == QLatin1String("change")) {
            prefetch.trackChanged();
            continue;
        }
        const QStringList parts = step.split(',');
        // An empty track name becomes an invalid QVariant, which stands for no current track.
        const QVariant track = parts[0].isEmpty()
            ? QVariant() : QVariant::fromValue(PlayerHarness::track(QStringLiteral("spotify:") + parts[0]));
        prefetch.positionMoved(track, parts[1] == QLatin1String("1"), parts[2].toDouble());
    }
    QCOMPARE(loads, fetched);
}

QTEST_GUILESS_MAIN(LyricsPrefetchTest)
#include "tst_LyricsPrefetch.moc"
