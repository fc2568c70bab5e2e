#include "design/BeatTimer.h"

#include <QTest>

class BeatTimerTest : public QObject
{
    Q_OBJECT
private slots:
    void nextIndex_data();
    void nextIndex();
    void dividingPeriodsShareTheirMilliseconds();
};

void BeatTimerTest::nextIndex_data()
{
    QTest::addColumn<qint64>("last");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("period");
    QTest::addColumn<qint64>("expected");
    const double frame = 1000.0 / 30;
    QTest::newRow("first start") << qint64(-1) << 0.0 << 100.0 << qint64(1);
    QTest::newRow("started between beats") << qint64(-1) << 150.2 << 100.0 << qint64(2);
    QTest::newRow("woke on time") << qint64(3) << 100.2 << frame << qint64(4);
    QTest::newRow("woke a fraction early: not the same beat twice") << qint64(3) << 99.8 << frame << qint64(4);
    QTest::newRow("held up past beats: skipped") << qint64(3) << 250.0 << frame << qint64(8);
    QTest::newRow("due time rounded onto now") << qint64(-1) << 100.0 << frame << qint64(4);
}

void BeatTimerTest::nextIndex()
{
    QFETCH(qint64, last);
    QFETCH(double, now);
    QFETCH(double, period);
    QFETCH(qint64, expected);
    const qint64 index = BeatTimer::nextIndex(last, now, period);
    QCOMPARE(index, expected);
    QVERIFY(double(BeatTimer::dueMs(index, period)) > now);
}

void BeatTimerTest::dividingPeriodsShareTheirMilliseconds()
{
    // Over an hour of the carousel's beat, each falls on the same millisecond as an avatar frame.
    for (qint64 beat = 0; beat < 36000; ++beat)
        QCOMPARE(BeatTimer::dueMs(beat * 3, 1000.0 / 30), BeatTimer::dueMs(beat, 100.0));
}

QTEST_GUILESS_MAIN(BeatTimerTest)
#include "tst_BeatTimer.moc"
