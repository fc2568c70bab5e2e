// The position clock and its reconciliation with what the engine reports.

#include "common/FakePlaybackEngine.h"

#include "playback/Player.h"

#include <QTest>

class PlayerClockTest : public QObject {
    Q_OBJECT

private slots:
    void startWindow_data();
    void startWindow();
    void playingReportClosesWindow();
    void positionRunsOnlyOnceAudible();
    void silenceFreezesPosition();
    void trackEndsByClock_data();
    void trackEndsByClock();
    void engineStopsNearEnd_data();
    void engineStopsNearEnd();
    void followsOutsideSkip_data();
    void followsOutsideSkip();
    void repeatOneAtServiceMove_data();
    void repeatOneAtServiceMove();
    void endOfWhatTheEngineCanPlay_data();
    void endOfWhatTheEngineCanPlay();
    void freshPauseIsNotUndone();
    void noCurrentItemOnlyStamps();
    void ticksNeverOverlap();
};

namespace {

// Loads a list of `count` tracks on `provider`, first item current.
Player &startList(PlayerHarness &h, const QString &provider = QStringLiteral("spotify"), int count = 3,
                  double duration = 200)
{
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(count, provider, duration), 0, false);
    return player;
}

} // namespace

// An engine that says it does not play is not believed within 15 s of a load.
void PlayerClockTest::startWindow_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("expectPlaying");
    QTest::newRow("10 s after the load: still playing") << 10.0 << true;
    QTest::newRow("16 s after the load: stopped") << 16.0 << false;
}

void PlayerClockTest::startWindow()
{
    QFETCH(double, after);
    QFETCH(bool, expectPlaying);

    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = false;
    h.clock.advance(after);
    QCOMPARE(player.isPlaying(), expectPlaying);
    QVERIFY(h.spotify->isPlayingQueries > 0);
}

void PlayerClockTest::playingReportClosesWindow()
{
    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = true;
    h.clock.advance(2.0);
    QCOMPARE(player.startingUntil(), std::nullopt);
    h.spotify->isPlayingAnswer = false;
    h.clock.advance(1.0);
    QVERIFY(!player.isPlaying());
    QVERIFY(!player.audible());
}

// The position stays put until the service's own position is seen to move;
// then it runs with the clock and jumps to each report that moved.
void PlayerClockTest::positionRunsOnlyOnceAudible()
{
    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = true;
    h.spotify->positionAnswer = 0.0;
    h.clock.advance(3.0);
    QVERIFY(h.spotify->positionQueries > 0);
    QVERIFY(!player.audible());
    QCOMPARE(player.position(), 0.0);

    h.spotify->positionAnswer = 0.04; // not beyond the 0.05 s threshold
    h.clock.advance(0.5);
    QVERIFY(!player.audible());
    QCOMPARE(player.position(), 0.0);

    h.spotify->positionAnswer = 0.5;
    h.clock.advance(0.5);
    QVERIFY(player.audible());
    const double jumped = player.position();
    QVERIFY2(jumped >= 0.5 && jumped <= 0.75, qPrintable(QString::number(jumped)));

    h.spotify->positionAnswer.reset(); // no news: the local clock carries on
    h.clock.advance(1.0);
    QCOMPARE(player.position(), jumped + 1.0);
}

void PlayerClockTest::silenceFreezesPosition()
{
    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = true;
    h.spotify->positionAnswer = 10.0;
    h.clock.advance(2.0);
    h.spotify->positionAnswer = 11.0;
    h.clock.advance(0.5);
    QVERIFY(player.audible());

    // The service still says it plays but its position stands still.
    h.clock.advance(2.0);
    QVERIFY(!player.audible());
    const double frozen = player.position();
    h.clock.advance(2.0);
    QCOMPARE(player.position(), frozen);
    QVERIFY(player.isPlaying());
}

// A 200 s track ends when the local position reaches 199.7 s.
void PlayerClockTest::trackEndsByClock_data()
{
    QTest::addColumn<Player::Repeat>("repeat");
    QTest::addColumn<QStringList>("expectPlays");
    QTest::addColumn<int>("expectCursor");
    QTest::newRow("repeat off: the next item loads") << Player::Repeat::Off
                                                     << QStringList { "play:t0@0", "play:t1@0" } << 1;
    QTest::newRow("repeat one: the same item loads again") << Player::Repeat::One
                                                           << QStringList { "play:t0@0", "play:t0@0" } << 0;
}

void PlayerClockTest::trackEndsByClock()
{
    QFETCH(Player::Repeat, repeat);
    QFETCH(QStringList, expectPlays);
    QFETCH(int, expectCursor);

    PlayerHarness h;
    Player &player = startList(h);
    player.setRepeatMode(repeat);
    h.spotify->isPlayingAnswer = true;
    h.spotify->positionAnswer = 199.0;
    h.clock.advance(2.0);
    QVERIFY(!player.audible());
    h.spotify->positionAnswer = 199.6; // moved: audible, position jumps to 199.6
    for (int i = 0; i < 12 && h.spotify->callsStartingWith(QStringLiteral("play:")).size() < 2; ++i)
        h.clock.advance(0.25);

    QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")), expectPlays);
    QCOMPARE(player.cursor(), expectCursor);
    QCOMPARE(player.position(), 0.0);
    QVERIFY(player.isPlaying());
}

// When the engine stops by itself within 2 s of the end, the track has ended.
void PlayerClockTest::engineStopsNearEnd_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("expectEnded");
    QTest::newRow("at 198.5 s of 200: next item") << 198.5 << true;
    QTest::newRow("at 150 s of 200: only stops") << 150.0 << false;
}

void PlayerClockTest::engineStopsNearEnd()
{
    QFETCH(double, position);
    QFETCH(bool, expectEnded);

    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = true;
    h.clock.advance(2.0);
    player.seek(position);
    h.spotify->isPlayingAnswer = false;
    h.clock.advance(2.0);

    if (expectEnded) {
        QCOMPARE(player.cursor(), 1);
        QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")).last(), QStringLiteral("play:t1@0"));
        QVERIFY(player.isPlaying());
    } else {
        QCOMPARE(player.cursor(), 0);
        QVERIFY(!player.isPlaying());
        QCOMPARE(player.position(), position);
    }
}

// A skip made in the service's own player is adopted without a play request.
void PlayerClockTest::followsOutsideSkip_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("expectCursor");
    QTest::addColumn<qint64>("expectPlaysRecorded");

    QTest::newRow("moved on to the next neighbour") << "t2" << 2 << qint64(2);
    QTest::newRow("moved back to the previous neighbour") << "t0" << 0 << qint64(2);
    QTest::newRow("an item that is no neighbour is ignored") << "t9" << 1 << qint64(1);
    QTest::newRow("its own id is no skip") << "t1" << 1 << qint64(1);
}

void PlayerClockTest::followsOutsideSkip()
{
    QFETCH(QString, reported);
    QFETCH(int, expectCursor);
    QFETCH(qint64, expectPlaysRecorded);

    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(4, QStringLiteral("apple_music")), 1, false);
    QCOMPARE(player.around(), (Around { QStringLiteral("t0"), QStringLiteral("t2") }));
    player.seek(50);
    h.apple->calls.clear();
    h.apple->isPlayingAnswer = true;
    h.apple->currentIdAnswer = reported;

    h.clock.advance(2.0);

    QCOMPARE(player.cursor(), expectCursor);
    QCOMPARE(h.memory->count(), expectPlaysRecorded);
    QVERIFY(h.apple->callsStartingWith(QStringLiteral("play:")).isEmpty());
    QVERIFY(player.isPlaying());
    if (expectCursor != 1) {
        QCOMPARE(player.position(), 0.0);
        QCOMPARE(h.memory->age(QStringLiteral("apple_music:") + reported), std::optional<qint64>(0));
        // The engine hears about the new neighbours once.
        const Around expected = player.computeAround();
        QCOMPARE(player.around(), expected);
        QCOMPARE(h.apple->callsStartingWith(QStringLiteral("prepare:")).size(), 1);
    } else {
        QCOMPARE(player.position(), 50.0);
    }
}

// With repeat one, the service moving to the next neighbour near the end
// means the track ended: it plays again. Earlier it is the user's skip.
void PlayerClockTest::repeatOneAtServiceMove_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("expectCursor");
    QTest::addColumn<int>("expectPlays");
    QTest::newRow("within the last 2 s: same item again") << 198.5 << 0 << 2;
    QTest::newRow("earlier: followed") << 100.0 << 1 << 1;
}

void PlayerClockTest::repeatOneAtServiceMove()
{
    QFETCH(double, position);
    QFETCH(int, expectCursor);
    QFETCH(int, expectPlays);

    PlayerHarness h;
    Player &player = startList(h, QStringLiteral("apple_music"));
    player.setRepeatMode(Player::Repeat::One);
    player.seek(position);
    h.apple->isPlayingAnswer = true;
    h.apple->currentIdAnswer = QStringLiteral("t1");
    h.clock.advance(2.0);

    QCOMPARE(player.cursor(), expectCursor);
    QCOMPARE(h.apple->callsStartingWith(QStringLiteral("play:")).size(), expectPlays);
}

// An engine that can play only the first 30 s of a 200 s track (a preview): having played them is
// the end of the track, whether the clock gets there, the engine stops, or its player moves on.
void PlayerClockTest::endOfWhatTheEngineCanPlay_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<Player::Repeat>("repeat");
    QTest::addColumn<int>("expectCursor");
    QTest::addColumn<QStringList>("expectPlays");
    const QStringList again{"play:t0@0", "play:t0@0"};
    QTest::newRow("clock, repeat off") << "clock" << Player::Repeat::Off << 1 << QStringList{"play:t0@0", "play:t1@0"};
    QTest::newRow("clock, repeat one") << "clock" << Player::Repeat::One << 0 << again;
    QTest::newRow("engine stops, repeat off") << "stops" << Player::Repeat::Off << 1
                                              << QStringList{"play:t0@0", "play:t1@0"};
    QTest::newRow("engine stops, repeat one") << "stops" << Player::Repeat::One << 0 << again;
    QTest::newRow("its player moves on, repeat off: followed") << "moves on" << Player::Repeat::Off << 1
                                                               << QStringList{"play:t0@0"};
    QTest::newRow("its player moves on, repeat one") << "moves on" << Player::Repeat::One << 0 << again;
}

void PlayerClockTest::endOfWhatTheEngineCanPlay()
{
    QFETCH(QString, how);
    QFETCH(Player::Repeat, repeat);
    QFETCH(int, expectCursor);
    QFETCH(QStringList, expectPlays);

    PlayerHarness h;
    Player &player = startList(h, QStringLiteral("apple_music"));
    player.setRepeatMode(repeat);
    h.apple->isPlayingAnswer = true;
    h.apple->positionAnswer = 27.0;
    h.apple->playableLengthAnswer = 30.0;
    h.clock.advance(2.0); // the engine's length is read with its position
    // 1.5 s short of the end: within the margin of an engine that stops, not yet at the clock's.
    player.seek(28.5);

    if (how == QLatin1String("clock")) {
        h.apple->positionAnswer = 28.6;
        h.clock.advance(1.5);
        h.apple->positionAnswer = 29.0; // moved: the position runs on from here
    } else if (how == QLatin1String("stops")) {
        h.apple->isPlayingAnswer = false;
    } else {
        h.apple->currentIdAnswer = QStringLiteral("t1");
    }
    for (int i = 0; i < 16 && h.apple->callsStartingWith(QStringLiteral("play:")).size() < 2 && player.cursor() == 0; ++i)
        h.clock.advance(0.25);

    QCOMPARE(player.cursor(), expectCursor);
    QCOMPARE(h.apple->callsStartingWith(QStringLiteral("play:")), expectPlays);
    QVERIFY(player.isPlaying());
    QCOMPARE(player.position(), 0.0);
}

// The engine's stale state does not undo a pause for 1.5 s.
void PlayerClockTest::freshPauseIsNotUndone()
{
    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = true;
    h.clock.advance(3.0);
    player.toggle();
    const int queries = h.spotify->isPlayingQueries;
    h.clock.advance(1.25);
    QVERIFY(!player.isPlaying());
    QCOMPARE(h.spotify->isPlayingQueries, queries);

    // Later the service's own word counts: it was resumed over there.
    h.clock.advance(1.0);
    QVERIFY(player.isPlaying());
}

void PlayerClockTest::noCurrentItemOnlyStamps()
{
    PlayerHarness h;
    Player &player = h.create();
    QCoro::waitFor(player.tick());
    QCoro::waitFor(player.tick());
    QCOMPARE(player.ticks(), quint64(0));
}

// A tick that would start while the previous one still waits is skipped.
void PlayerClockTest::ticksNeverOverlap()
{
    PlayerHarness h;
    Player &player = startList(h);
    h.spotify->isPlayingAnswer = true;
    h.clock.advance(1.6);
    h.spotify->holdQueries = true;
    h.clock.advance(0.5); // a state poll starts and waits
    QCOMPARE(h.spotify->heldQueries(), 1);
    const quint64 ticks = player.ticks();
    const int asked = h.spotify->isPlayingQueries + h.spotify->positionQueries;
    h.clock.advance(3.0);
    QCOMPARE(h.spotify->heldQueries(), 1);
    QCOMPARE(h.spotify->isPlayingQueries + h.spotify->positionQueries, asked);
    QCOMPARE(player.ticks(), ticks);

    h.spotify->holdQueries = false;
    h.spotify->releaseQueries();
    QCOMPARE(player.ticks(), ticks + 1);
    h.clock.advance(0.5);
    QVERIFY(player.ticks() > ticks + 1);
}

QTEST_GUILESS_MAIN(PlayerClockTest)
#include "tst_PlayerClock.moc"
