// Loading the current item on its engine, stale loads and failures.

#include "common/FakePlaybackEngine.h"

#include "core/Translation.h"
#include "playback/Player.h"

#include <QTest>

namespace {

// Used with true as the second argument of PlaybackError, which blames the track itself, so
// auto-skip may move on. The text below goes with false: the fault lies elsewhere and the player
// stops on it even with auto-skip on.
const QString notInCatalogue = QStringLiteral("Ce titre n'est pas dans le catalogue Apple Music.");
const QString noAccess = QStringLiteral("Connexion impossible. Vérifie ta connexion et réessaie.");

} // namespace

// Drives a Player through a harness whose fake engines log their calls and succeed, fail or wait
// as told. A test sets the stored settings and planned failures, starts a list, then compares the
// engine calls with the player's state. Except where plays are held back, a load and any skips
// after it are over when play() returns, so the checks need no waiting.
class PlayerLoadingTest : public QObject {
    Q_OBJECT

private slots:
    void loadOrdersEngineCalls_data();
    void loadOrdersEngineCalls();
    void staleLoadChangesNothing_data();
    void staleLoadChangesNothing();
    void autoSkip_data();
    void autoSkip();
    void autoSkipStopsQuietlyAtEndOfList();
    void successEndsRunOfSkips();
    void recordsPlays_data();
    void recordsPlays();
    void restoredItemLoadsLazily();
};

// Other services are paused first; then the volume (not for Apple Music), then play.
void PlayerLoadingTest::loadOrdersEngineCalls_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QStringList>("expectLog");
    QTest::addColumn<double>("expectVolume");

    QTest::newRow("deezer") << "deezer"
                            << QStringList { "apple:pause", "spotify:pause", "deezer:volume:0.4", "deezer:play:t0@0" }
                            << 0.4;
    QTest::newRow("spotify") << "spotify"
                             << QStringList { "apple:pause", "deezer:pause", "spotify:volume:0.4", "spotify:play:t0@0" }
                             << 0.4;
    // No apple:volume entry: the player takes 0.9 from the output volume instead of sending the
    // stored 0.4 to the engine.
    QTest::newRow("apple music adopts the output volume")
        << "apple_music" << QStringList { "spotify:pause", "deezer:pause", "apple:play:t0@0" } << 0.9;
}

void PlayerLoadingTest::loadOrdersEngineCalls()
{
    QFETCH(QString, provider);
    QFETCH(QStringList, expectLog);
    QFETCH(double, expectVolume);

    PlayerHarness h;
    // Set before create(), since the stored volume is read at creation. The two levels differ, 0.4
    // against 0.9, so the result tells which one was used.
    h.defaults->setValue(QStringLiteral("volume"), 0.4);
    h.outputVolume.level = 0.9;
    Player &player = h.create();

    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(2, provider), 0, false);

    QCOMPARE(h.engineLog, expectLog);
    QCOMPARE(player.volume(), expectVolume);
    // Following the machine's volume is neither stored nor sent back.
    QCOMPARE(h.defaults->number(QStringLiteral("volume")), std::optional<double>(0.4));
    QVERIFY(player.isPlaying());
    QVERIFY(!player.audible());
    QCOMPARE(player.startingUntil(), std::optional<double>(h.clock.now() + Player::startWindow));
}

// An older load that finishes after a newer one has started changes nothing.
void PlayerLoadingTest::staleLoadChangesNothing_data()
{
    QTest::addColumn<int>("olderOutcome"); // 0 success, 1 playback error, 2 other error
    QTest::newRow("older succeeds late") << 0;
    QTest::newRow("older fails with an unplayable track") << 1;
    QTest::newRow("older fails with another error") << 2;
}

void PlayerLoadingTest::staleLoadChangesNothing()
{
    QFETCH(int, olderOutcome);

    PlayerHarness h;
    // With auto-skip on, a stale failure that was taken into account would move the cursor off t2
    // and start another load.
    h.defaults->setValue(QStringLiteral("autoSkip"), true);
    Player &player = h.create();
    // Both loads stay open until released, and the oldest is released first. This lets t0 finish
    // after t2 has been started.
    h.spotify->holdPlays = true;
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(4), 0, false);
    player.jump(2); // a newer load, of t2
    QCOMPARE(h.spotify->heldPlays(), 2);
    const double stampAfterNewer = h.clock.now();

    // Moves time on so that a start window renewed by the old load would end 0.1 s later than the
    // one expected below.
    h.clock.advance(0.1); // (no clock timer fires within 0.1 s)
    if (olderOutcome == 1)
        h.spotify->releasePlay(PlaybackError(notInCatalogue, true));
    else if (olderOutcome == 2)
        h.spotify->releasePlayWithOtherError();
    else
        h.spotify->releasePlay();

    QCOMPARE(player.cursor(), 2);
    QVERIFY(player.isPlaying());
    QCOMPARE(player.error(), std::nullopt);
    QCOMPARE(player.skipped(), 0);
    QCOMPARE(player.startingUntil(), std::optional<double>(stampAfterNewer + Player::startWindow));
    QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")),
             (QStringList { "play:t0@0", "play:t2@0" })); // no auto-skip ran

    // The newer load's own failure still counts.
    h.spotify->releasePlay(PlaybackError(noAccess, false));
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.error(), std::optional<QString>(noAccess));
}

// What a failed load does, with and without auto-skip.
void PlayerLoadingTest::autoSkip_data()
{
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<int>("queueSize");
    // Becomes the second argument of PlaybackError. It has no effect in rows where playbackError
    // is false, as those fail through genericFailures.
    QTest::addColumn<bool>("trackItself");
    QTest::addColumn<bool>("playbackError");
    QTest::addColumn<int>("expectPlays");
    QTest::addColumn<int>("expectCursor");
    QTest::addColumn<QString>("expectError");

    QTest::newRow("off: stops with the engine's message")
        << false << 4 << true << true << 1 << 0 << notInCatalogue;
    // t0, t1 and t2 fail and are skipped, moving the cursor to 1, 2 and 3; t3 fails too and ends
    // the run. That makes 4 play calls and leaves the cursor at 3.
    QTest::newRow("on: four failing tracks skip three, then stop")
        << true << 4 << true << true << 4 << 3 << notInCatalogue;
    QTest::newRow("on: a one-track queue stops at once") << true << 1 << true << true << 1 << 0 << notInCatalogue;
    QTest::newRow("on: not the track's fault never skips") << true << 4 << false << true << 1 << 0 << noAccess;
    QTest::newRow("another error: the generic message")
        << true << 4 << true << false << 1 << 0 << translate(QStringLiteral("Ce titre n'a pas pu être lu."));
}

void PlayerLoadingTest::autoSkip()
{
    QFETCH(bool, autoSkip);
    QFETCH(int, queueSize);
    QFETCH(bool, trackItself);
    QFETCH(bool, playbackError);
    QFETCH(int, expectPlays);
    QFETCH(int, expectCursor);
    QFETCH(QString, expectError);

    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("autoSkip"), autoSkip);
    Player &player = h.create();
    // Every track is made to fail, so a skip cannot land on a playable one. The fake is keyed by
    // the bare id, such as t0, without the provider prefix.
    for (int i = 0; i < queueSize; ++i) {
        const QString id = QStringLiteral("t") + QString::number(i);
        if (playbackError)
            h.spotify->failures.insert(id, PlaybackError(trackItself ? notInCatalogue : noAccess, trackItself));
        else
            h.spotify->genericFailures.append(id);
    }

    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(queueSize), 0, false);

    QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")).size(), expectPlays);
    QCOMPARE(player.cursor(), expectCursor);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.error(), std::optional<QString>(expectError));
    // The count of skips is cleared when the run stops, so it does not carry over into a later
    // load.
    QCOMPARE(player.skipped(), 0);
    QCOMPARE(player.startingUntil(), std::nullopt);
    QCOMPARE(player.queue().size(), queueSize); // the failed track stays current
}

void PlayerLoadingTest::autoSkipStopsQuietlyAtEndOfList()
{
    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("autoSkip"), true);
    // With "stop", the skip from t2, the last track, ends the list instead of going on to t0.
    h.defaults->setValue(QStringLiteral("endOfList"), QStringLiteral("stop"));
    Player &player = h.create();
    h.spotify->failures.insert(QStringLiteral("t2"), PlaybackError(notInCatalogue, true));

    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 2, false);

    // The cursor is back at the first track, but t0 is not loaded: the log below holds just the
    // call for t2. The error is dropped, unlike in a run where the last track tried also fails.
    QCOMPARE(player.cursor(), 0);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.error(), std::nullopt);
    QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")), QStringList { "play:t2@0" });
}

void PlayerLoadingTest::successEndsRunOfSkips()
{
    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("autoSkip"), true);
    Player &player = h.create();
    // Two failures in a row, then t2 loads: the cursor goes 0, 1, 2, and the success leaves the
    // skip count at 0 rather than 2.
    h.spotify->failures.insert(QStringLiteral("t0"), PlaybackError(notInCatalogue, true));
    h.spotify->failures.insert(QStringLiteral("t1"), PlaybackError(notInCatalogue, true));

    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 0, false);

    QCOMPARE(player.cursor(), 2);
    QVERIFY(player.isPlaying());
    QCOMPARE(player.skipped(), 0);
    QCOMPARE(player.error(), std::nullopt);
}

// Every load counts as a play, even one the engine refuses; a demo list counts nothing.
void PlayerLoadingTest::recordsPlays_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("fails");
    // Typed as qint64 because Qt Test checks that each value in a row has its column's type; a
    // plain 1 would be an int.
    QTest::addColumn<qint64>("expectCount");
    QTest::newRow("a played track") << "album:a" << false << qint64(1);
    QTest::newRow("a refused track") << "album:a" << true << qint64(1);
    QTest::newRow("a demo list") << "demo" << false << qint64(0);
}

void PlayerLoadingTest::recordsPlays()
{
    QFETCH(QString, source);
    QFETCH(bool, fails);
    QFETCH(qint64, expectCount);

    PlayerHarness h;
    Player &player = h.create();
    if (fails)
        h.spotify->failures.insert(QStringLiteral("t0"), PlaybackError(noAccess, false));
    player.play(source, PlayerHarness::tracks(2), 0, false);

    QCOMPARE(h.memory->count(), expectCount);
    QCOMPARE(h.memory->age(QStringLiteral("spotify:t0")).has_value(), expectCount > 0);
}

// A restored list is loaded by the first toggle, from the restored position.
void PlayerLoadingTest::restoredItemLoadsLazily()
{
    PlayerHarness h;
    {
        // The block ends the life of this reference along with the Player that destroy() removes.
        // save() has to come before that, or the next Player would find no list to restore.
        Player &first = h.create();
        first.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 1, false);
        first.seek(42);
        first.save(true);
        h.destroy();
    }
    h.spotify->calls.clear();
    Player &player = h.create();
    QVERIFY(player.needsLoad());
    QVERIFY(h.spotify->calls.isEmpty());

    player.seek(50); // before the first load only the restored position moves
    QVERIFY(h.spotify->calls.isEmpty());
    QCOMPARE(player.restoredPosition(), 50.0);

    // The toggle loads t1, the track at the saved index 1, at 50: the seek before the load has
    // replaced the saved 42.
    player.toggle();
    QVERIFY(!player.needsLoad());
    QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")), QStringList { "play:t1@50" });
    QCOMPARE(player.position(), 50.0);
    QVERIFY(player.isPlaying());
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(PlayerLoadingTest)
#include "tst_PlayerLoading.moc"
