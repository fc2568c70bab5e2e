// The user queue, jumps within the play order, and stations.

#include "common/FakePlaybackEngine.h"
#include "common/TrackIds.h"

#include "playback/Player.h"

#include <QTest>

// Checks what plays next when a user queue sits beside the play order, and how a station grows
// from a seed track. Queued tracks go first without moving the cursor, so jumps, and the track
// that follows the queue, are counted from its place in the play order. Since next() and
// startStation() are coroutines, the tests run them to their end with QCoro::waitFor before
// checking the state.
class PlayerQueueTest : public QObject {
    Q_OBJECT

private slots:
    void queueingWithNothingCurrentPlays();
    void queueOrder_data();
    void queueOrder();
    void playFromUserQueue_data();
    void playFromUserQueue();
    void jump_data();
    void jump();
    void upNext_data();
    void upNext();
    void clearWhileQueuedTrackPlays();
    void queueingBeforeFirstLoadTellsNoEngine();
    void station_data();
    void station();
    void stationDropsLateAnswer();
};

namespace {

// Track ids carry the provider, while the fake engine logs the bare id: q("qa") is spotify:qa in a
// list and qa in a play call.
Track q(const QString &name)
{
    return PlayerHarness::track(QStringLiteral("spotify:") + name);
}

// "album:a" from its second track with "qa" and "qb" queued, then one step on: "qa" is current
// and loaded, "qb" still waits. False when the step fails.
bool playFirstQueued(Player &player)
{
    player.play("album:a", PlayerHarness::tracks(4), 1, false);
    player.addToQueue(q("qa"));
    player.addToQueue(q("qb"));
    if (!QCoro::waitFor(player.next()))
        return false;
    player.loadCurrent(0);
    return true;
}

} // namespace

void PlayerQueueTest::queueingWithNothingCurrentPlays()
{
    PlayerHarness h;
    Player &player = h.create();
    player.addToQueue(q("a"));
    // With no current track, the addition becomes a one-track list with the source "queue" rather
    // than an entry waiting in the user queue, and it is loaded at once.
    QCOMPARE(trackIds(player.queue()), QStringList { "spotify:a" });
    QCOMPARE(player.order(), QList<int> { 0 });
    QCOMPARE(player.cursor(), 0);
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("queue")));
    QVERIFY(player.userQueue().isEmpty());
    QCOMPARE(h.spotify->callsStartingWith("play:"), QStringList { "play:a@0" });
}

void PlayerQueueTest::queueOrder_data()
{
    QTest::addColumn<bool>("next");
    QTest::addColumn<QStringList>("expect");
    QTest::newRow("add to the end: A, B") << false << QStringList { "spotify:A", "spotify:B" };
    // Each playNext() puts its track in front of those already waiting, so B, added last, comes
    // first.
    QTest::newRow("play next: B, A") << true << QStringList { "spotify:B", "spotify:A" };
}

void PlayerQueueTest::queueOrder()
{
    QFETCH(bool, next);
    QFETCH(QStringList, expect);

    PlayerHarness h;
    Player &player = h.create();
    player.play("album:a", PlayerHarness::tracks(3), 0, false);
    h.spotify->calls.clear();
    for (const QString &name : { QStringLiteral("A"), QStringLiteral("B") }) {
        if (next)
            player.playNext(q(name));
        else
            player.addToQueue(q(name));
    }
    QCOMPARE(trackIds(player.userQueue()), expect);
    // The engine hears of the new next neighbour once it changed.
    const QString first = expect.first().section(':', 1);
    // t0 is current, so the previous neighbour wraps round to t2; the next one is the head of the
    // user queue. Adding B at the end leaves A there, giving t2|A, and playing B next gives t2|B.
    QCOMPARE(h.spotify->callsStartingWith("prepare:").last(), QStringLiteral("prepare:t2|") + first);
    QVERIFY(h.spotify->callsStartingWith("play:").isEmpty());
}

void PlayerQueueTest::playFromUserQueue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expectCurrent");
    QTest::addColumn<QStringList>("expectLeft");
    // Index 2 takes q2 and drops q0 and q1, which stood before it; q3 stays.
    QTest::newRow("the third of four") << 2 << "spotify:q2" << QStringList { "spotify:q3" };
    QTest::newRow("index equal to the count does nothing")
        << 4 << "spotify:t1" << QStringList { "spotify:q0", "spotify:q1", "spotify:q2", "spotify:q3" };
    QTest::newRow("negative index does nothing")
        << -1 << "spotify:t1" << QStringList { "spotify:q0", "spotify:q1", "spotify:q2", "spotify:q3" };
}

void PlayerQueueTest::playFromUserQueue()
{
    QFETCH(int, index);
    QFETCH(QString, expectCurrent);
    QFETCH(QStringList, expectLeft);

    PlayerHarness h;
    Player &player = h.create();
    player.play("album:a", PlayerHarness::tracks(4), 1, false);
    for (int i = 0; i < 4; ++i)
        player.addToQueue(q(QStringLiteral("q") + QString::number(i)));

    player.playFromUserQueue(index);

    QCOMPARE(player.current()->id, expectCurrent);
    QCOMPARE(trackIds(player.userQueue()), expectLeft);
    QCOMPARE(player.cursor(), 1);
    // After the rest of the user queue, the play order goes on after the cursor.
    while (!player.userQueue().isEmpty())
        QVERIFY(QCoro::waitFor(player.next()));
    QVERIFY(QCoro::waitFor(player.next()));
    QCOMPARE(player.current()->id, QStringLiteral("spotify:t2"));
}

void PlayerQueueTest::jump_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("expectCurrent");
    // Offsets count from the cursor at 1, not from qa: 1 gives index 2, t2, and -1 gives index 0,
    // t0.
    QTest::newRow("one ahead leaves the queued track") << 1 << false << "spotify:t2";
    QTest::newRow("back one") << -1 << false << "spotify:t0";
    // 1 + 3 is 4, one past the last index of four tracks. Jumps do not wrap, so qa stays current;
    // likewise -2 gives -1.
    QTest::newRow("past the end does nothing, even when looping") << 3 << true << "spotify:qa";
    QTest::newRow("before the start does nothing") << -2 << false << "spotify:qa";
}

void PlayerQueueTest::jump()
{
    QFETCH(int, offset);
    QFETCH(bool, loop);
    QFETCH(QString, expectCurrent);

    PlayerHarness h;
    h.defaults->setValue("endOfList", loop ? "loop" : "stop");
    Player &player = h.create();
    QVERIFY(playFirstQueued(player));

    player.jump(offset);

    QCOMPARE(player.current()->id, expectCurrent);
    QCOMPARE(trackIds(player.userQueue()), QStringList { "spotify:qb" }); // the rest stays queued
}

void PlayerQueueTest::upNext_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QStringList>("expect");
    QTest::newRow("middle") << 1 << QStringList { "spotify:t2", "spotify:t3" };
    // The coming tracks are taken from the play order alone, so the queued x does not appear and
    // nothing follows index 3.
    QTest::newRow("last entry, even with tracks queued") << 3 << QStringList {};
}

void PlayerQueueTest::upNext()
{
    QFETCH(int, cursor);
    QFETCH(QStringList, expect);

    PlayerHarness h;
    Player &player = h.create();
    player.play("album:a", PlayerHarness::tracks(4), cursor, false);
    player.addToQueue(q("x"));
    QCOMPARE(trackIds(player.upNext()), expect);
}

void PlayerQueueTest::clearWhileQueuedTrackPlays()
{
    PlayerHarness h;
    Player &player = h.create();
    QVERIFY(playFirstQueued(player));

    player.clearUserQueue();

    // qa has already left the user queue, so clearing removes qb but not the current track. The
    // cursor still stands on 1, which makes t2 the next one.
    QCOMPARE(player.current()->id, QStringLiteral("spotify:qa"));
    QVERIFY(player.userQueue().isEmpty());
    QVERIFY(QCoro::waitFor(player.next()));
    QCOMPARE(player.current()->id, QStringLiteral("spotify:t2"));
}

void PlayerQueueTest::queueingBeforeFirstLoadTellsNoEngine()
{
    PlayerHarness h;
    {
        Player &first = h.create();
        first.play("album:a", PlayerHarness::tracks(3), 0, false);
        first.save(true);
        h.destroy();
    }
    h.spotify->calls.clear();
    Player &player = h.create();
    QVERIFY(player.needsLoad());
    // The restored list already has a current track, so x waits in the user queue instead of
    // starting. No neighbours are sent either, as no engine has loaded anything for this Player
    // yet.
    player.addToQueue(q("x"));
    QCOMPARE(trackIds(player.userQueue()), QStringList { "spotify:x" });
    QVERIFY(h.spotify->calls.isEmpty());
}

void PlayerQueueTest::station_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("shuffle");
    // Tells whether tracks were found, not whether playback started: a seed left alone still
    // plays, yet gives false.
    QTest::addColumn<bool>("expectAnswer");
    QTest::addColumn<int>("expectQueue");

    QTest::newRow("no colon: nothing") << "plain" << 3 << false << false << 0;
    QTest::newRow("unknown provider: nothing") << "tidal:1" << 3 << false << false << 0;
    QTest::newRow("nothing found: the seed plays alone") << "deezer:s" << 0 << false << false << 1;
    QTest::newRow("found, in order") << "deezer:s" << 5 << false << true << 6;
    QTest::newRow("found, shuffled") << "deezer:s" << 12 << true << true << 13;
}

void PlayerQueueTest::station()
{
    QFETCH(QString, seed);
    QFETCH(int, found);
    QFETCH(bool, shuffle);
    QFETCH(bool, expectAnswer);
    QFETCH(int, expectQueue);

    PlayerHarness h;
    h.defaults->setValue("shuffleMode", shuffle);
    h.similarAnswer = PlayerHarness::tracks(found, QStringLiteral("deezer"));
    Player &player = h.create();

    const bool answer = QCoro::waitFor(player.startStation(PlayerHarness::track(seed)));

    QCOMPARE(answer, expectAnswer);
    QCOMPARE(player.queue().size(), expectQueue);
    // An unusable seed stops before the lookup and the engines. The return also keeps the checks
    // below from calling first() on an empty order.
    if (expectQueue == 0) {
        QCOMPARE(h.similarCalls, 0);
        QVERIFY(h.engineLog.isEmpty());
        return;
    }
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("station:") + seed));
    // The seed stays first even when shuffling; the mixing applies to the tracks found, at index 1
    // and up.
    QCOMPARE(player.order().first(), 0);
    QCOMPARE(player.order().size(), expectQueue);
    QList<int> added = player.order().mid(1);
    QList<int> sorted = added;
    std::sort(sorted.begin(), sorted.end());
    QList<int> expected;
    for (int i = 1; i < expectQueue; ++i)
        expected.append(i);
    QCOMPARE(sorted, expected);
    if (!shuffle)
        QCOMPARE(added, expected);
    else
        QVERIFY(added != expected); // 12 tracks: an unchanged order is a 1 in 479001600 chance

    // Again with the same seed: appended, the seed not restarted.
    const int plays = h.deezer->callsStartingWith("play:").size();
    QCOMPARE(QCoro::waitFor(player.startStation(PlayerHarness::track(seed))), expectAnswer);
    // The same answer is added again without removing duplicates: 6 + 5 = 11, and for the lone
    // seed 1 + 0 = 1.
    QCOMPARE(player.queue().size(), expectQueue + found);
    QCOMPARE(h.deezer->callsStartingWith("play:").size(), plays);
}

// When the user starts something else while the lookup runs, its tracks are dropped.
void PlayerQueueTest::stationDropsLateAnswer()
{
    PlayerHarness h;
    // The lookup has to be replaced before the Player is built from these services, so create() is
    // not used here.
    PlayerServices services = h.services();
    // A lookup during which the user starts another list.
    services.similar = [&h](QList<Track>, MusicProvider, int, QList<Track>) -> QCoro::Task<QList<Track>> {
        // Runs inside the lookup, before its answer, so the player has moved to another list by
        // the time the three tracks arrive. It goes through h.player, which must be set before
        // startStation() is called.
        h.player->play("album:other", PlayerHarness::tracks(2), 0, false);
        co_return PlayerHarness::tracks(3, QStringLiteral("deezer"));
    };
    h.player = std::make_unique<Player>(services);

    const bool answer = QCoro::waitFor(h.player->startStation(PlayerHarness::track("deezer:s")));
    // Still true, because the lookup did find tracks; they are dropped, so the queue keeps its 2
    // tracks instead of growing to 5.
    QVERIFY(answer);
    QCOMPARE(h.player->source(), std::optional<QString>(QStringLiteral("album:other")));
    QCOMPARE(h.player->queue().size(), 2);
}

QTEST_GUILESS_MAIN(PlayerQueueTest)
#include "tst_PlayerQueue.moc"
