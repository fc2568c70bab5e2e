/*
 * Checks two pure calculations with tables of inputs: the share of a track already played, and the
 * tonearm angle for such a share. Neither keeps state, so each row stands alone. Most rows feed
 * values a player can report before it knows better, such as a zero, infinite or NaN duration, and
 * expect a usable number back.
 */
#include "nowplaying/TurntableGeometry.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Where the tonearm lies and how far through its track the player is.
class TurntableGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void tonearmAngle_data();
    void tonearmAngle();
    void progress_data();
    void progress();
};

void TurntableGeometryTest::tonearmAngle_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<bool>("playing");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("angle");
    QTest::newRow("not playing rests beside the record") << false << 0.5 << -90.0;
    QTest::newRow("not playing, not a number") << false << nan << -90.0;
    QTest::newRow("start") << true << 0.0 << -75.27;
    QTest::newRow("a quarter") << true << 0.25 << -70.19;
    // The angle is not linear in progress: the midpoint of -75.27 and -55.10 would be -65.185,
    // which the 0.005 tolerance tells apart from -65.15.
    QTest::newRow("half way") << true << 0.5 << -65.15;
    QTest::newRow("the end") << true << 1.0 << -55.10;
    QTest::newRow("not a number reads as the start") << true << nan << -75.27;
    QTest::newRow("negative reads as the start") << true << -0.3 << -75.27;
    QTest::newRow("past the end reads as the end") << true << 1.7 << -55.10;
}

void TurntableGeometryTest::tonearmAngle()
{
    QFETCH(bool, playing);
    QFETCH(double, progress);
    QFETCH(double, angle);
    const double got = TurntableGeometry::tonearmAngle(playing, progress);
    // The expected angles are rounded to two decimals, hence a tolerance of half a hundredth. A
    // NaN result fails too, since comparing it is false.
    QVERIFY2(std::abs(got - angle) < 0.005, qPrintable(QString::number(got, 'f', 4)));
}

void TurntableGeometryTest::progress_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("progress");
    QTest::newRow("half way") << 90.0 << 180.0 << 0.5;
    QTest::newRow("duration 0") << 12.0 << 0.0 << 0.0;
    QTest::newRow("negative duration") << 12.0 << -3.0 << 0.0;
    QTest::newRow("duration not a number") << 12.0 << nan << 0.0;
    QTest::newRow("position not a number") << nan << 180.0 << 0.0;
    QTest::newRow("negative position") << -4.0 << 180.0 << 0.0;
    // 200 / 180 is about 1.11 and is capped at 1.
    QTest::newRow("past the end") << 200.0 << 180.0 << 1.0;
    // An infinite duration gives no measurable share, so the result stays at the start.
    QTest::newRow("endless track") << 30.0 << inf << 0.0;
}

void TurntableGeometryTest::progress()
{
    QFETCH(double, position);
    QFETCH(double, duration);
    QFETCH(double, progress);
    QCOMPARE(TurntableGeometry::progress(position, duration), progress);
}

QTEST_GUILESS_MAIN(TurntableGeometryTest)
#include "tst_TurntableGeometry.moc"
