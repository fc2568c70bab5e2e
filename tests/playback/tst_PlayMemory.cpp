// The play memory: plays counted, ages, the 5000-entry cap and the delayed save.

#include "common/FakePlaybackEngine.h"

#include "core/Defaults.h"
#include "playback/PlayMemory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs a PlayMemory against a settings store in a temporary folder and a clock moved by hand, so
// nothing waits in real time. The plays are numbered from 1, and an id's age is the total count
// minus the number of its latest play. A record reaches the store only once the clock has been
// advanced past the save delay, so tests that read stored data advance it first. Slots ending in
// _data supply the rows for the slot of the same name.
class PlayMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void ages_data();
    void ages();
    void capDropsOldest();
    void oneSaveAfterBurst();
    void survivesRestart();
    void badStoredValueStartsEmpty_data();
    void badStoredValueStartsEmpty();

private:
    // The order of the members matters: defaults takes its path from dir, so dir must be built
    // first and, as members go in reverse, is removed last.
    struct Fixture {
        QTemporaryDir dir;
        Defaults defaults { dir.path() + QStringLiteral("/settings.json") };
        FakePlayerClock clock;
    };
};

void PlayMemoryTest::ages_data()
{
    QTest::addColumn<QStringList>("plays");
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("expectCount");
    QTest::addColumn<int>("expectSize");
    QTest::addColumn<int>("expectAge"); // -1: none

    QTest::newRow("first record") << QStringList { "a" } << "a" << qint64(1) << 1 << 0;
    QTest::newRow("same track twice") << QStringList { "a", "a" } << "a" << qint64(2) << 1 << 0;
    // a is play 1 and the count ends at 4, so its age is 4 - 1 = 3.
    QTest::newRow("three others after it") << QStringList { "a", "b", "c", "d" } << "a" << qint64(4) << 4 << 3;
    // Age counts plays, not distinct tracks: b played twice moves a to age 2, though only one
    // other id is stored.
    QTest::newRow("repeats count too") << QStringList { "a", "b", "b" } << "a" << qint64(3) << 2 << 2;
    QTest::newRow("never played") << QStringList { "a", "b" } << "z" << qint64(2) << 2 << -1;
}

void PlayMemoryTest::ages()
{
    QFETCH(QStringList, plays);
    QFETCH(QString, id);
    QFETCH(qint64, expectCount);
    QFETCH(int, expectSize);
    QFETCH(int, expectAge);

    Fixture f;
    PlayMemory memory(f.defaults, f.clock);
    for (const QString &play : plays)
        memory.record(play);
    QCOMPARE(memory.count(), expectCount);
    QCOMPARE(memory.size(), expectSize);
    // Age 0 means the latest play, so a track never played needs nullopt and not a number.
    QCOMPARE(memory.age(id), expectAge < 0 ? std::nullopt : std::optional<qint64>(expectAge));
}

void PlayMemoryTest::capDropsOldest()
{
    Fixture f;
    PlayMemory memory(f.defaults, f.clock);
    // Gives id0 to id4999 the play numbers 1 to 5000, which fills the memory exactly.
    for (int i = 0; i < PlayMemory::capacity; ++i)
        memory.record(QStringLiteral("id") + QString::number(i));
    QCOMPARE(memory.size(), PlayMemory::capacity);
    memory.record(QStringLiteral("id3")); // already there: nothing dropped
    QCOMPARE(memory.size(), PlayMemory::capacity);
    QVERIFY(memory.age(QStringLiteral("id0")));

    // Play 5002 brings one id too many, and id0, still at number 1, is the oldest and goes.
    memory.record(QStringLiteral("new"));
    QCOMPARE(memory.size(), PlayMemory::capacity);
    QCOMPARE(memory.age(QStringLiteral("id0")), std::nullopt);
    // id1 was play 2 and the count is 5002, so its age is 5000. The count covers dropped ids too.
    QCOMPARE(memory.age(QStringLiteral("id1")), std::optional<qint64>(PlayMemory::capacity));
    QCOMPARE(memory.count(), qint64(PlayMemory::capacity + 2));
}

// Three records within a second write once, 2 s after the third.
void PlayMemoryTest::oneSaveAfterBurst()
{
    Fixture f;
    PlayMemory memory(f.defaults, f.clock);
    QSignalSpy changed(&f.defaults, &Defaults::changed);
    memory.record(QStringLiteral("a"));
    f.clock.advance(0.4);
    memory.record(QStringLiteral("b"));
    f.clock.advance(0.4);
    memory.record(QStringLiteral("c"));
    // The third record came at 0.8 s, so the save is due at 2.8 s. This step stops at 2.79 s and
    // the next one reaches 2.81 s.
    f.clock.advance(1.99);
    QCOMPARE(changed.count(), 0);
    f.clock.advance(0.02);
    QCOMPARE(changed.count(), 1);
    // Without a new record no further save may follow.
    f.clock.advance(5);
    QCOMPARE(changed.count(), 1);

    const QJsonObject stored = QJsonDocument::fromJson(*f.defaults.data(QStringLiteral("playMemory"))).object();
    QCOMPARE(stored.value("count").toInteger(), 3);
    QCOMPARE(stored.value("last").toObject().size(), 3);
}

void PlayMemoryTest::survivesRestart()
{
    Fixture f;
    {
        PlayMemory memory(f.defaults, f.clock);
        memory.record(QStringLiteral("a"));
        memory.record(QStringLiteral("b"));
        // Passes the 2 s delay, so a and b are in the store before the third record.
        f.clock.advance(3);
        memory.record(QStringLiteral("lost")); // less than 2 s before the end: not stored
    }
    // Built on the same store after the first memory is gone. Since a was play 1 of 2, its age
    // comes back as 1.
    PlayMemory again(f.defaults, f.clock);
    QCOMPARE(again.count(), qint64(2));
    QCOMPARE(again.age(QStringLiteral("a")), std::optional<qint64>(1));
    QCOMPARE(again.age(QStringLiteral("lost")), std::nullopt);
}

void PlayMemoryTest::badStoredValueStartsEmpty_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("without last") << QByteArray(R"({"count": 4})");
    QTest::newRow("without count") << QByteArray(R"({"last": {"a": 1}})");
    QTest::newRow("not JSON") << QByteArray("{count");
    // One bad stamp discards everything, including the count of 4 that is readable by itself.
    QTest::newRow("fractional stamp") << QByteArray(R"({"count": 4, "last": {"a": 1.5}})");
}

void PlayMemoryTest::badStoredValueStartsEmpty()
{
    QFETCH(QByteArray, stored);

    Fixture f;
    f.defaults.setData(QStringLiteral("playMemory"), stored);
    PlayMemory memory(f.defaults, f.clock);
    QCOMPARE(memory.count(), qint64(0));
    QCOMPARE(memory.size(), 0);
    // Rejecting the value does not overwrite it; the stored bytes stay until the next save.
    QCOMPARE(f.defaults.data(QStringLiteral("playMemory")), std::optional<QByteArray>(stored));

    memory.record(QStringLiteral("a"));
    f.clock.advance(2.5);
    const QJsonObject saved = QJsonDocument::fromJson(*f.defaults.data(QStringLiteral("playMemory"))).object();
    // The count is 1 and not 5, so nothing of the rejected value leaks into the new one.
    QCOMPARE(saved.value("count").toInteger(), 1);
}

QTEST_GUILESS_MAIN(PlayMemoryTest)
#include "tst_PlayMemory.moc"
