#include "design/BeatTimer.h"

#include <QQuickWindow>
#include <QTest>

class BeatTimerTest : public QObject
{
    Q_OBJECT
private slots:
    void nextIndex_data();
    void nextIndex();
    void dividingPeriodsShareTheirMilliseconds();
    void beatsComeOnTheAnimationTicks();
    void ticksOnlyUnderTheSoftwareSceneGraph();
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

void BeatTimerTest::beatsComeOnTheAnimationTicks()
{
    // The avatar's frames and the carousel's beat, both started at 0, over two seconds of the
    // animation timer's 16 ms ticks: every carousel beat comes in a tick that also brings an
    // avatar frame, so the two share a frame; and neither comes between ticks.
    BeatTimer avatar(1000.0 / 30);
    BeatTimer carousel(100);
    QList<int> avatarTicks, carouselTicks;
    int tick = 0;
    connect(&avatar, &BeatTimer::timeout, this, [&] { avatarTicks.append(tick); });
    connect(&carousel, &BeatTimer::timeout, this, [&] { carouselTicks.append(tick); });
    avatar.startAt(0);
    carousel.startAt(0);
    for (tick = 1; tick <= 125; ++tick) {
        avatar.advance(tick * 16.0);
        carousel.advance(tick * 16.0);
    }
    QCOMPARE(carouselTicks.size(), 20);   // due at 100 … 2000
    QVERIFY(avatarTicks.size() >= 57 && avatarTicks.size() <= 60);
    for (int t : carouselTicks)
        QVERIFY2(avatarTicks.contains(t), qPrintable(QString::number(t)));

    // Held up for half a second: one beat, not the fifteen missed, then the period again.
    avatarTicks.clear();
    avatar.advance(2500);
    avatar.advance(2510);
    QCOMPARE(avatarTicks.size(), 1);
    avatar.advance(2534);
    QCOMPARE(avatarTicks.size(), 2);
}

void BeatTimerTest::ticksOnlyUnderTheSoftwareSceneGraph()
{
    // Chosen the way the renderer choice makes it at start.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QVERIFY(BeatTimer::ridesAnimationTicks());
    QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    QVERIFY(!BeatTimer::ridesAnimationTicks());
}

QTEST_GUILESS_MAIN(BeatTimerTest)
#include "tst_BeatTimer.moc"
