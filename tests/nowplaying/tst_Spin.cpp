/*
 * Checks a rotation whose angle and rate are worked out from the last change of target and a given
 * time, not added up frame by frame. Each test builds its own clock and spin, calls retarget to
 * start or stop, then either asks for a value at some instant or advances the clock. Asking can
 * look ahead without moving time, while advancing also lets a pending settle run, which ends a
 * stop 1.5 s after it was requested. Rates are fractions of full speed, 90 degrees per second.
 */
#include "nowplaying/Spin.h"

#include "common/FakePlaybackEngine.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

// The platter's closed-form spin, driven by a clock the test moves by hand.
class SpinTest : public QObject
{
    Q_OBJECT

private slots:
    void freshRecordStandsStill_data();
    void freshRecordStandsStill();
    void speedingUpFromRest_data();
    void speedingUpFromRest();
    void slowingDownFromFullSpeed();
    void startSoonAfterStopKeepsTurning();
    void secondStopSettlesAfterItsOwnRamp();
    void stopAtRestStartsNoSettle();
    void instantBeforeChangeReadsTheChange();
    void angleStaysInOneTurn_data();
    void angleStaysInOneTurn();
    void observersWokenOnlyByChanges();
};

void SpinTest::freshRecordStandsStill_data()
{
    QTest::addColumn<double>("offset");
    QTest::newRow("at creation") << 0.0;
    QTest::newRow("before creation") << -5.0;
    QTest::newRow("an hour later") << 3600.0;
}

void SpinTest::freshRecordStandsStill()
{
    QFETCH(double, offset);
    FakePlayerClock clock;
    Spin spin(clock);
    // QCOMPARE compares doubles relatively, so an expected 0.0 accepts nothing but zero: no drift
    // is tolerated at rest, even an hour later.
    QCOMPARE(spin.angleAt(clock.now() + offset), 0.0);
    QCOMPARE(spin.rateAt(clock.now() + offset), 0.0);
    QVERIFY(!spin.moving());
}

void SpinTest::speedingUpFromRest_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("angle");
    // The ramp lasts 0.9 s with rate 1 - (1 - p)³, where p is the elapsed share. At 0.45 s p is
    // 0.5, so the rate is 0.875 and the angle 81 × (0.5 - 0.234375) = 21.515625. At p = 1 the same
    // integral gives 81 × 0.75 = 60.75, and each further second adds 90.
    QTest::newRow("half way up") << 0.45 << 0.875 << 90 * 0.9 * (0.5 + (std::pow(0.5, 4) - 1) / 4);
    QTest::newRow("full speed reached") << 0.9 << 1.0 << 60.75;
    QTest::newRow("a second at full speed") << 1.9 << 1.0 << 150.75;
}

void SpinTest::speedingUpFromRest()
{
    QFETCH(double, after);
    QFETCH(double, rate);
    QFETCH(double, angle);
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(true);
    QVERIFY(spin.moving());
    const double start = clock.now();
    QCOMPARE(spin.rateAt(start + after), rate);
    QVERIFY2(std::abs(spin.angleAt(start + after) - angle) < 1e-9, qPrintable(QString::number(spin.angleAt(start + after))));
}

void SpinTest::slowingDownFromFullSpeed()
{
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(true);
    clock.advance(10);   // long at full speed: 60.75 + 9.1 × 90 = 879.75 → 159.75
    const double before = spin.angleAt(clock.now());
    QVERIFY(std::abs(before - 159.75) < 1e-9);

    spin.retarget(false);
    QCOMPARE(spin.angle(), before);   // nothing jumps
    QCOMPARE(spin.from(), 1.0);
    const double stop = clock.now();
    // Slowing takes 1.4 s with rate (1 - p)³, so it covers 90 × 1.4 / 4 = 31.5 degrees. The sum,
    // 191.25, stays under 360 and needs no wrapping.
    QVERIFY(std::abs(spin.angleAt(stop + 1.4) - (before + 31.5)) < 1e-9);
    QCOMPARE(spin.rateAt(stop + 1.4), 0.0);
    QVERIFY(std::abs(spin.angleAt(stop + 1.45) - (before + 31.5)) < 1e-9);

    // The rate is zero from 1.4 s, but moving holds until the settle at 1.5 s, which stores the
    // final angle and clears from.
    clock.advance(1.49);
    QVERIFY(spin.moving());
    clock.advance(0.01);
    QVERIFY(!spin.moving());
    QVERIFY(std::abs(spin.angle() - (before + 31.5)) < 1e-9);
    QCOMPARE(spin.rate(), 0.0);
    QCOMPARE(spin.from(), 0.0);
    QVERIFY(std::abs(spin.angleAt(clock.now() + 100) - (before + 31.5)) < 1e-9);
}

void SpinTest::startSoonAfterStopKeepsTurning()
{
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(true);
    clock.advance(5);
    spin.retarget(false);
    clock.advance(1.0);
    // Restarting 1 s into the stop must cancel its settle, otherwise due 0.5 s later.
    spin.retarget(true);
    // Well past the first stop's 1.5 s: the record must not have been frozen.
    clock.advance(3);
    QVERIFY(spin.moving());
    QCOMPARE(spin.target(), 1.0);
    const double now = clock.now();
    QVERIFY(std::abs(spin.angleAt(now + 1) - std::fmod(spin.angleAt(now) + 90, 360)) < 1e-9);
    QCOMPARE(clock.activeTimers(), 0);
}

void SpinTest::secondStopSettlesAfterItsOwnRamp()
{
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(true);
    clock.advance(5);
    spin.retarget(false);
    clock.advance(0.5);
    spin.retarget(true);
    clock.advance(0.5);
    spin.retarget(false);
    const double secondStop = clock.now();
    // The resting angle is predicted while the ramp has just begun, then compared with what the
    // settle stores.
    const double rest = spin.angleAt(secondStop + 1.4);

    // 1.5 s after the first stop the second ramp is still running: nothing may freeze it.
    clock.advance(0.6);
    QVERIFY(spin.moving());
    QVERIFY(spin.rateAt(clock.now()) > 0);
    clock.advance(0.9);
    QVERIFY(!spin.moving());
    QVERIFY(std::abs(spin.angle() - rest) < 1e-9);
    QCOMPARE(clock.activeTimers(), 0);
}

void SpinTest::stopAtRestStartsNoSettle()
{
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(false);
    QVERIFY(!spin.moving());
    QVERIFY(!spin.settlePending());
    QCOMPARE(clock.activeTimers(), 0);
}

void SpinTest::instantBeforeChangeReadsTheChange()
{
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(true);
    clock.advance(2);
    spin.retarget(false);
    const double at = spin.changedAt();
    // An instant 3 s before the change even precedes the first start, yet it is clamped to the
    // change and not extrapolated backwards.
    QCOMPARE(spin.angleAt(at - 3), spin.angleAt(at));
    QCOMPARE(spin.rateAt(at - 3), spin.rateAt(at));
    QCOMPARE(spin.rateAt(at), 1.0);
}

void SpinTest::angleStaysInOneTurn_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("a day") << 86400.0;
    QTest::newRow("a year") << 3.15e7;
    // The turn completes at 0.9 + 299.25 / 90 = 4.225 s. These two rows probe rounding at the
    // wrap, where 360 itself must come out as 0 or just below 360.
    QTest::newRow("just before a whole turn") << 0.9 + (360 - 60.75) / 90 - 1e-12;
    QTest::newRow("exactly a whole turn") << 0.9 + (360 - 60.75) / 90;
}

void SpinTest::angleStaysInOneTurn()
{
    QFETCH(double, seconds);
    FakePlayerClock clock;
    Spin spin(clock);
    spin.retarget(true);
    const double angle = spin.angleAt(clock.now() + seconds);
    QVERIFY2(angle >= 0 && angle < 360, qPrintable(QString::number(angle, 'g', 17)));
}

void SpinTest::observersWokenOnlyByChanges()
{
    FakePlayerClock clock;
    Spin spin(clock);
    QSignalSpy moving(&spin, &Spin::movingChanged);
    QSignalSpy target(&spin, &Spin::targetChanged);
    spin.retarget(true);
    // Repeating the current target must notify nobody, hence counts of 1 after two calls.
    spin.retarget(true);
    QCOMPARE(moving.count(), 1);
    QCOMPARE(target.count(), 1);
    // Turning writes nothing: reading the angle every frame leaves the fields alone.
    QSignalSpy angle(&spin, &Spin::angleChanged);
    for (int frame = 0; frame < 60; ++frame) {
        clock.advance(1.0 / 60);
        spin.angleNow();
    }
    QCOMPARE(angle.count(), 0);
}

QTEST_GUILESS_MAIN(SpinTest)
#include "tst_Spin.moc"
