// The desktop's output volume: clamping, the 32-bit round trip, a missing
// output, and the sound-server layer when no server runs.

#include "audio/FakeSystemVolume.h"
#include "audio/PulseSystemVolume.h"
#include "audio/SystemVolume.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <limits>

// Checks the volume rules on FakeSystemVolume, which records each accepted write as a float, and
// then the start of PulseSystemVolume where no sound server answers. A missing value stands for a
// missing output throughout, both when reading and when building the fake.
class SystemVolumeTest : public QObject
{
    Q_OBJECT

private slots:
    void writesAreClamped_data();
    void writesAreClamped();
    void noOutputReadsAbsentAndIgnoresWrites();
    void freeFunctionsUseTheInstalledOutput();
    void outsideChangesAreAnnounced();
    void withoutSoundServerNothingBlocks();
};

void SystemVolumeTest::writesAreClamped_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<float>("written");
    QTest::newRow("above one") << 1.7 << 1.0f;
    QTest::newRow("below zero") << -0.2 << 0.0f;
    // NaN compares false with both bounds, so a plain clamp would let it through; it needs its own
    // rule, and silence is the value expected.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0f;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0f;
    QTest::newRow("passes through a 32-bit float") << 0.7 << 0.7f;
    QTest::newRow("bounds stay") << 1.0 << 1.0f;
}

void SystemVolumeTest::writesAreClamped()
{
    QFETCH(double, asked);
    QFETCH(float, written);
    FakeSystemVolume volume(0.5);
    volume.setVolume(asked);
    QCOMPARE(volume.writes(), QList<float>{written});
    // Read back, 0.7 is the float nearest to 0.7, not 0.7 itself.
    QCOMPARE(volume.volume(), std::optional<double>(double(written)));
}

void SystemVolumeTest::noOutputReadsAbsentAndIgnoresWrites()
{
    FakeSystemVolume volume(std::nullopt);
    volume.setVolume(0.4);
    // The write must not create a volume: the output still reads as absent afterwards, not as 0.4
    // or zero.
    QVERIFY(!volume.volume());
    QVERIFY(volume.writes().isEmpty());
}

void SystemVolumeTest::freeFunctionsUseTheInstalledOutput()
{
    FakeSystemVolume volume(0.25);
    SystemVolume::setSystemForTesting(&volume);
    QCOMPARE(systemOutputVolume(), std::optional<double>(0.25));
    setSystemOutputVolume(1.3);
    QCOMPARE(volume.writes(), QList<float>{1.0f});
    // The installed pointer refers to a local object, so it is taken out before that object is
    // destroyed.
    SystemVolume::setSystemForTesting(nullptr);
}

void SystemVolumeTest::outsideChangesAreAnnounced()
{
    FakeSystemVolume volume(0.25);
    QSignalSpy changed(&volume, &SystemVolume::changed);
    volume.simulateOutsideChange(0.6);
    QCOMPARE(changed.count(), 1);
    // Optionals are compared exactly, so the expected value has to go through a float too:
    // double(0.6f) differs slightly from 0.6.
    QCOMPARE(volume.volume(), std::optional<double>(double(0.6f)));
}

void SystemVolumeTest::withoutSoundServerNothingBlocks()
{
    // The test session has no sound server of its own; with one (a developer's
    // desktop) this case cannot be shown.
    QElapsedTimer timer;
    timer.start();
    PulseSystemVolume volume;
    QVERIFY2(timer.elapsed() < 500, "connecting must not wait on the server");
    // Waiting runs the event loop, which gives the connection attempt time to succeed or fail
    // before isReady() is asked.
    QTest::qWait(300);
    if (volume.isReady())
        QSKIP("a sound server runs in this session");
    QVERIFY(!volume.volume());
    timer.restart();
    // Without a connection the write has to return at once and leave no trace: it must not be
    // reported back as a volume.
    volume.setVolume(0.5);
    QVERIFY(timer.elapsed() < 100);
    QVERIFY(!volume.volume());
}

QTEST_GUILESS_MAIN(SystemVolumeTest)
#include "tst_SystemVolume.moc"
