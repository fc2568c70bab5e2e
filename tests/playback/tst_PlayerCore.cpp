// Starting lists, the transport commands and the neighbours handed to engines.

#include "common/FakePlaybackEngine.h"

#include "core/Translation.h"
#include "playback/Player.h"

#include <QSignalSpy>
#include <QTest>

// Drives a Player through its public commands and compares the cursor, the play order and the text
// lines that fake engines log for each request, such as "play:t1@0" or "seek:0". Settings are
// written before the harness creates the player, and a first list is usually started as the setup.
// Where the engine log is compared whole, it is cleared after that setup, so it holds just what
// the tested command caused. The cursor is a place in the play order, which with shuffle differs
// from the index in the list.
class PlayerCoreTest : public QObject {
    Q_OBJECT

private slots:
    void playStartsOrToggles_data();
    void playStartsOrToggles();
    void playWithShuffle_data();
    void playWithShuffle();
    void playRejects_data();
    void playRejects();
    void playFetchesFromBackend();
    void previousTwoSeconds_data();
    void previousTwoSeconds();
    void previousFromUserQueueTrack_data();
    void previousFromUserQueueTrack();
    void nextAtEndOfList_data();
    void nextAtEndOfList();
    void nextWrapsWithShuffle_data();
    void nextWrapsWithShuffle();
    void nextPlaysUserQueueFirst();
    void seekLimits_data();
    void seekLimits();
    void toggleDrivesEngine();
    void computeAround_data();
    void computeAround();
    void unknownProviderDoesNothing();
    void widgetCommands_data();
    void widgetCommands();
};

// Starting a list from a fresh player: the same source toggles, another index starts.
void PlayerCoreTest::playStartsOrToggles_data()
{
    QTest::addColumn<QString>("secondSource");
    QTest::addColumn<bool>("withTracks");
    QTest::addColumn<int>("secondIndex");
    QTest::addColumn<bool>("expectToggle");
    QTest::addColumn<int>("expectCursor");

    // Without tracks the index plays no part: it asks for 0, yet the cursor stays at 1.
    QTest::newRow("same source without tracks pauses") << "album:a" << false << 0 << true << 1;
    QTest::newRow("same source, current index pauses") << "album:a" << true << 1 << true << 1;
    QTest::newRow("same source, other index starts it") << "album:a" << true << 3 << false << 3;
    QTest::newRow("other source starts") << "album:b" << true << 1 << false << 1;
    // An index outside the list is clamped: with five tracks -5 becomes 0 and, in the next row, 99
    // becomes 4.
    QTest::newRow("index below 0 starts the first") << "album:b" << true << -5 << false << 0;
    QTest::newRow("index past the end starts the last") << "album:b" << true << 99 << false << 4;
}

void PlayerCoreTest::playStartsOrToggles()
{
    QFETCH(QString, secondSource);
    QFETCH(bool, withTracks);
    QFETCH(int, secondIndex);
    QFETCH(bool, expectToggle);
    QFETCH(int, expectCursor);

    PlayerHarness h;
    Player &player = h.create();
    const QList<Track> list = PlayerHarness::tracks(5);
    player.play(QStringLiteral("album:a"), list, 1, false);
    QCOMPARE(player.cursor(), 1);
    QVERIFY(player.isPlaying());
    // Drops the requests of the first start, or its play:t1@0 would be counted with those of the
    // second.
    h.spotify->calls.clear();

    // nullopt means that the caller knows the source but not its tracks. As the source is already
    // loaded, this must toggle and not fetch.
    if (withTracks)
        player.play(secondSource, list, secondIndex, false);
    else
        player.play(secondSource, std::nullopt, secondIndex, false);

    QCOMPARE(player.cursor(), expectCursor);
    QCOMPARE(player.source(), std::optional<QString>(secondSource));
    if (expectToggle) {
        QVERIFY(!player.isPlaying());
        // Compares the whole log: a toggle pauses and must not load the track again.
        QCOMPARE(h.spotify->calls, QStringList { QStringLiteral("pause") });
    } else {
        QVERIFY(player.isPlaying());
        QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")),
                 QStringList { QStringLiteral("play:t%1@0").arg(expectCursor) });
        // Without shuffle the order is the list itself, and the chosen index is reached by the
        // cursor alone.
        QCOMPARE(player.order(), (QList<int> { 0, 1, 2, 3, 4 }));
    }
    // Holds for both branches: given tracks or a loaded source leave nothing to fetch.
    QVERIFY(h.backendRequests.isEmpty());
}

void PlayerCoreTest::playWithShuffle_data()
{
    QTest::addColumn<bool>("askShuffle");
    QTest::addColumn<bool>("modeOn");
    QTest::addColumn<int>("index");

    // The mode starts off here, so the test also shows that asking for shuffle turns it on and
    // stores it.
    QTest::newRow("shuffle asked: weighted order, index ignored") << true << false << 3;
    QTest::newRow("mode on, no shuffle asked: chosen track first") << false << true << 3;
}

void PlayerCoreTest::playWithShuffle()
{
    QFETCH(bool, askShuffle);
    QFETCH(bool, modeOn);
    QFETCH(int, index);

    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("shuffleMode"), modeOn);
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(6), index, askShuffle);

    QVERIFY(player.shuffle());
    QCOMPARE(h.defaults->boolean(QStringLiteral("shuffleMode")), std::optional<bool>(true));
    // Both rows expect 0 although the index is 3, because the first track to play is put at the
    // front of the order.
    QCOMPARE(player.cursor(), 0);
    // The order is random, so a sorted copy is compared instead: each index must occur exactly
    // once, with none lost or doubled.
    QList<int> sorted = player.order();
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (QList<int> { 0, 1, 2, 3, 4, 5 }));
    // Checked only for the chosen track. A weighted draw may put index 3 first by chance, so the
    // other row can assert nothing about it.
    if (!askShuffle)
        QCOMPARE(player.order().first(), index);
    // The order holds indexes into the list, so its first entry names the track that must have
    // been requested.
    QCOMPARE(h.spotify->callsStartingWith(QStringLiteral("play:")),
             QStringList { QStringLiteral("play:t%1@0").arg(player.order().first()) });
    QVERIFY(h.nowPlaying.publishes >= 1);
}

// A list that cannot be played leaves the previous one as it was.
void PlayerCoreTest::playRejects_data()
{
    QTest::addColumn<bool>("fromBackend");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty list") << false << QStringLiteral("Cette liste est vide.");
    QTest::newRow("backend fails") << true << QStringLiteral("Les titres n'ont pas pu être chargés.");
}

void PlayerCoreTest::playRejects()
{
    QFETCH(bool, fromBackend);
    QFETCH(QString, message);

    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 1, false);
    // Attached after the first list has started, so it counts only the changes of the rejected
    // attempt.
    QSignalSpy loading(&player, &Player::loadingSourceChanged);

    // The harness has no list under album:missing, which makes the fetch fail. The other branch
    // hands over an empty list and never gets as far as a fetch.
    if (fromBackend)
        player.play(QStringLiteral("album:missing"), std::nullopt, 0, false);
    else
        player.play(QStringLiteral("album:empty"), QList<Track> {}, 0, false);

    // The expected text goes through translate as well, so the check does not depend on the
    // language in use.
    QCOMPARE(player.error(), std::optional<QString>(translate(message)));
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("album:a")));
    QCOMPARE(player.queue(), PlayerHarness::tracks(3));
    QCOMPARE(player.cursor(), 1);
    QVERIFY(player.isPlaying());
    // A fetch changes the loading source twice, once to set it and once to clear it, even when it
    // fails. An empty list given directly never sets it.
    QCOMPARE(loading.count(), fromBackend ? 2 : 0);
    QCOMPARE(player.loadingSource(), std::nullopt);
}

void PlayerCoreTest::playFetchesFromBackend()
{
    PlayerHarness h;
    // Must be there before play is called, under the very source string that the player will ask
    // for.
    h.backendLists.insert(QStringLiteral("deezer:album:9"), PlayerHarness::tracks(2, QStringLiteral("deezer")));
    Player &player = h.create();
    // The index is kept across the fetch: 1 selects the second of the two tracks once they have
    // arrived.
    player.play(QStringLiteral("deezer:album:9"), std::nullopt, 1, false);

    QCOMPARE(h.backendRequests, QStringList { QStringLiteral("deezer:album:9") });
    QCOMPARE(player.queue().size(), 2);
    QCOMPARE(player.cursor(), 1);
    QCOMPARE(player.loadingSource(), std::nullopt);
    QCOMPARE(h.deezer->callsStartingWith(QStringLiteral("play:")), QStringList { QStringLiteral("play:t1@0") });
}

// `previous` goes back a track within the first 3 s, and restarts it after.
void PlayerCoreTest::previousTwoSeconds_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("endOfList");
    QTest::addColumn<int>("expectCursor");
    QTest::addColumn<QStringList>("expectCalls");

    // The limit itself still goes back. Changing the track costs two pauses, the volume and a play
    // request, while the restart in the next row is a single seek.
    QTest::newRow("at exactly 3 s goes back") << 2 << 3.0 << "loop" << 1
                                              << QStringList { "pause", "pause", "volume:0.7", "play:t1@0" };
    QTest::newRow("just after 3 s restarts") << 2 << 3.01 << "loop" << 2 << QStringList { "seek:0" };
    // "stop" limits only the way forward: going back from 0 in a list of four lands on 3.
    QTest::newRow("first item wraps to the last, even with stop")
        << 0 << 1.0 << "stop" << 3 << QStringList { "pause", "pause", "volume:0.7", "play:t3@0" };
}

void PlayerCoreTest::previousTwoSeconds()
{
    QFETCH(int, cursor);
    QFETCH(double, position);
    QFETCH(QString, endOfList);
    QFETCH(int, expectCursor);
    QFETCH(QStringList, expectCalls);

    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("endOfList"), endOfList);
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(4), cursor, false);
    // Sets the position at once, without moving the clock, so the rows can sit exactly on either
    // side of the limit.
    player.seek(position);
    QCOMPARE(player.position(), position);
    h.spotify->calls.clear();
    h.apple->calls.clear();
    h.deezer->calls.clear();

    player.previous();

    QCOMPARE(player.cursor(), expectCursor);
    // The logs are joined engine by engine, so the expected list shows the order within each
    // engine and not the order in time between them.
    QStringList all = h.apple->calls + h.deezer->calls + h.spotify->calls;
    QCOMPARE(all, expectCalls);
    QCOMPARE(player.position(), 0.0);
}

void PlayerCoreTest::previousFromUserQueueTrack_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("expectCurrent");
    // The queued track was played from cursor 1, so going back means t1, the item it interrupted,
    // and not t0.
    QTest::newRow("within 3 s: back to the interrupted item") << 2.0 << "spotify:t1";
    QTest::newRow("later: the queued track restarts") << 10.0 << "spotify:q";
}

void PlayerCoreTest::previousFromUserQueueTrack()
{
    QFETCH(double, position);
    QFETCH(QString, expectCurrent);

    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(4), 1, false);
    player.addToQueue(PlayerHarness::track(QStringLiteral("spotify:q")));
    // Makes the queued track current but leaves the cursor at 1. It does not load anything, hence
    // the separate loadCurrent.
    QVERIFY(QCoro::waitFor(player.next()));
    player.loadCurrent(0);
    QCOMPARE(player.current()->id, QStringLiteral("spotify:q"));
    player.seek(position);

    player.previous();

    QCOMPARE(player.current()->id, expectCurrent);
    QCOMPARE(player.cursor(), 1);
    QCOMPARE(player.position(), 0.0);
}

// The end of the play order: "stop" stops, anything else wraps.
void PlayerCoreTest::nextAtEndOfList_data()
{
    // A QJsonValue column lets one row carry Undefined, which stands for a setting that was never
    // written.
    QTest::addColumn<QJsonValue>("endOfList");
    QTest::addColumn<bool>("expectMoved");

    QTest::newRow("stop") << QJsonValue(QStringLiteral("stop")) << false;
    QTest::newRow("loop") << QJsonValue(QStringLiteral("loop")) << true;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
    // The comparison is case-sensitive, so "Stop" counts as unknown text and wraps.
    QTest::newRow("unknown text") << QJsonValue(QStringLiteral("Stop")) << true;
}

void PlayerCoreTest::nextAtEndOfList()
{
    QFETCH(QJsonValue, endOfList);
    QFETCH(bool, expectMoved);

    PlayerHarness h;
    if (!endOfList.isUndefined())
        h.defaults->setValue(QStringLiteral("endOfList"), endOfList);
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 2, false);
    // Moves away from 0 first, or the reset of the position at the stop could not be seen.
    player.seek(120);
    h.spotify->calls.clear();

    // The result says whether there is an item to go on with; at the stop it is false.
    const bool moved = QCoro::waitFor(player.next());

    QCOMPARE(moved, expectMoved);
    // Expected in both cases: stopping at the end also puts the cursor back on the first item.
    QCOMPARE(player.cursor(), 0);
    if (expectMoved) {
        QVERIFY(player.isPlaying());
        QVERIFY(h.spotify->calls.isEmpty()); // next never loads by itself
    } else {
        QVERIFY(!player.isPlaying());
        QVERIFY(!player.audible());
        QCOMPARE(player.position(), 0.0);
        QCOMPARE(h.spotify->calls, QStringList { QStringLiteral("pause") });
    }
}

void PlayerCoreTest::nextWrapsWithShuffle_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("expectRedraw");
    QTest::newRow("three tracks: a new order") << 3 << true;
    // Stays must hold in all 20 rounds, since a single changed order makes the test fail.
    QTest::newRow("two tracks: the order stays") << 2 << false;
}

void PlayerCoreTest::nextWrapsWithShuffle()
{
    QFETCH(int, count);
    QFETCH(bool, expectRedraw);

    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(count), 0, true);
    // Wrap from the last item again and again and count the new orders.
    int redraws = 0;
    // A new draw can equal the old order by chance, as three tracks have only 6 orders, so one
    // round would prove nothing.
    for (int round = 0; round < 20; ++round) {
        const QList<int> before = player.order();
        // jump takes a distance and not a target: with three tracks and the cursor at 0 it is 3 -
        // 1 - 0 = 2, the last item.
        player.jump(int(player.order().size()) - 1 - player.cursor());
        QVERIFY(QCoro::waitFor(player.next()));
        QCOMPARE(player.cursor(), 0);
        if (player.order() != before)
            ++redraws;
        QList<int> sorted = player.order();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted.size(), count);
    }
    QCOMPARE(redraws > 0, expectRedraw);
}

void PlayerCoreTest::nextPlaysUserQueueFirst()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(4), 1, false);
    player.addToQueue(PlayerHarness::track(QStringLiteral("spotify:qa")));
    player.addToQueue(PlayerHarness::track(QStringLiteral("spotify:qb")));

    QStringList played;
    // The first two calls use up the queue in the order it was filled. The cursor stays at 1
    // meanwhile, so the third goes on with t2.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QCoro::waitFor(player.next()));
        played.append(player.current()->id);
    }
    QCOMPARE(played, (QStringList { "spotify:qa", "spotify:qb", "spotify:t2" }));
    // A queued track leaves the queue when its turn comes, so it is not played twice.
    QVERIFY(player.userQueue().isEmpty());
}

void PlayerCoreTest::seekLimits_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("request");
    QTest::addColumn<double>("expect");
    QTest::newRow("past the end lands on the duration") << 200.0 << 500.0 << 200.0;
    QTest::newRow("below 0 lands on 0") << 200.0 << -4.0 << 0.0;
    QTest::newRow("within the track") << 200.0 << 42.5 << 42.5;
    // With a duration of 0 both limits are 0, so any request ends there.
    QTest::newRow("a track of duration 0 lands on 0") << 0.0 << 30.0 << 0.0;
}

void PlayerCoreTest::seekLimits()
{
    QFETCH(double, duration);
    QFETCH(double, request);
    QFETCH(double, expect);

    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(1, QStringLiteral("spotify"), duration), 0, false);
    h.spotify->calls.clear();
    player.seek(request);
    QCOMPARE(player.position(), expect);
    // The engine gets the limited value, not the requested one: 500 in a 200 s track is sent as
    // seek:200.
    QCOMPARE(h.spotify->calls, QStringList { QStringLiteral("seek:%1").arg(expect) });
}

void PlayerCoreTest::toggleDrivesEngine()
{
    PlayerHarness h;
    Player &player = h.create();
    player.toggle(); // nothing current: nothing happens
    QVERIFY(!player.isPlaying());

    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(2), 0, false);
    h.spotify->calls.clear();
    player.toggle();
    QVERIFY(!player.isPlaying());
    player.toggle();
    QVERIFY(player.isPlaying());
    QCOMPARE(h.spotify->calls, (QStringList { "pause", "resume" }));
    // Loading opens a period in which the engine is not yet believed when it says it is silent.
    // After a pause and a resume none may be left.
    QCOMPARE(player.startingUntil(), std::nullopt);
}

// The neighbours an engine is told about.
void PlayerCoreTest::computeAround_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("endOfList");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<QString>("expectPrevious");
    QTest::addColumn<QString>("expectNext");

    // The expected neighbours are ids without the service prefix, and an empty text means that
    // there is none.
    const QStringList plain { "spotify:a", "spotify:b", "spotify:c" };
    QTest::newRow("middle") << plain << 1 << "loop" << false << "a" << "c";
    QTest::newRow("end with loop wraps") << plain << 2 << "loop" << false << "b" << "a";
    QTest::newRow("end with stop: no next") << plain << 2 << "stop" << false << "b" << "";
    // Matches what previous does: going back from the first item wraps even with "stop".
    QTest::newRow("first wraps back") << plain << 0 << "stop" << false << "c" << "b";
    // An engine can only be told about tracks of its own service, so neighbours from two others
    // are left out.
    QTest::newRow("other service is absent")
        << QStringList { "deezer:x", "spotify:b", "apple_music:y" } << 1 << "loop" << false << "" << "";
    // A neighbour with the current track's own id is left out: an engine reporting b could not be
    // told from one that has not moved.
    QTest::newRow("same service id is absent")
        << QStringList { "spotify:b", "spotify:b", "spotify:c" } << 1 << "loop" << false << "" << "c";
    // Only the first colon separates the service from the id, so "a:1" stays whole.
    QTest::newRow("id with a colon keeps it")
        << QStringList { "spotify:a:1", "spotify:b", "spotify:c" } << 1 << "loop" << false << "a:1" << "c";
}

void PlayerCoreTest::computeAround()
{
    QFETCH(QStringList, ids);
    QFETCH(int, cursor);
    QFETCH(QString, endOfList);
    QFETCH(bool, shuffle);
    QFETCH(QString, expectPrevious);
    QFETCH(QString, expectNext);

    PlayerHarness h;
    h.defaults->setValue(QStringLiteral("endOfList"), endOfList);
    h.defaults->setValue(QStringLiteral("shuffleMode"), shuffle);
    Player &player = h.create();
    QList<Track> list;
    for (const QString &id : ids)
        list.append(PlayerHarness::track(id));
    player.play(QStringLiteral("album:a"), list, cursor, false);

    const Around around = player.computeAround();
    QCOMPARE(around.previous.value_or(QString()), expectPrevious);
    QCOMPARE(around.next.value_or(QString()), expectNext);
    // The engine must have received the same neighbours with its play request as computeAround
    // gives now.
    QCOMPARE(h.spotify->playArounds.last(), around);
}

void PlayerCoreTest::unknownProviderDoesNothing()
{
    PlayerHarness h;
    Player &player = h.create();
    // The harness has no engine for this prefix. The track still becomes current, but no load is
    // counted, so the generation stays 0.
    player.play(QStringLiteral("album:a"), QList<Track> { PlayerHarness::track(QStringLiteral("tidal:1")) }, 0, false);
    QCOMPARE(player.current()->id, QStringLiteral("tidal:1"));
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.generation(), quint64(0));
    player.toggle();
    // With no engine to carry it out, the seek must not move the local position either, or it
    // would show 10 for a silent track.
    player.seek(10);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.position(), 0.0);
    QVERIFY(h.spotify->calls.isEmpty() && h.apple->calls.isEmpty() && h.deezer->calls.isEmpty());
    QVERIFY(!player.error());
}

// Widget notifications run their command later, never inline, and only for exact names.
void PlayerCoreTest::widgetCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expectCursor");
    QTest::addColumn<bool>("expectPlaying");
    QTest::addColumn<bool>("expectShuffle");
    QTest::addColumn<Player::Repeat>("expectRepeat");

    const QString prefix = QStringLiteral("com.drumvex.ganto.widget.");
    QTest::newRow("toggle") << prefix + "toggle" << 1 << false << false << Player::Repeat::Off;
    QTest::newRow("next") << prefix + "next" << 2 << true << false << Player::Repeat::Off;
    // The position is still 0, inside the first 3 s, so this goes back to item 0 and does not
    // restart item 1.
    QTest::newRow("previous") << prefix + "previous" << 0 << true << false << Player::Repeat::Off;
    // Turning shuffle on moves the cursor from 1 to 0, its place in the new order, while playback
    // goes on.
    QTest::newRow("shuffle") << prefix + "shuffle" << 0 << true << true << Player::Repeat::Off;
    QTest::newRow("repeatOne") << prefix + "repeatOne" << 1 << true << false << Player::Repeat::One;
    // An ignored name leaves the values of the setup: cursor 1, playing, no shuffle and no repeat.
    QTest::newRow("other case") << prefix + "Next" << 1 << true << false << Player::Repeat::Off;
    // The ending alone is a known command, so this row fails if the prefix is not compared.
    QTest::newRow("other prefix") << QStringLiteral("com.other.widget.next") << 1 << true << false
                                  << Player::Repeat::Off;
}

void PlayerCoreTest::widgetCommands()
{
    QFETCH(QString, name);
    QFETCH(int, expectCursor);
    QFETCH(bool, expectPlaying);
    QFETCH(bool, expectShuffle);
    QFETCH(Player::Repeat, expectRepeat);

    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(4), 1, false);
    // Noted after the first load, so that a new load started inside the handler would show as a
    // changed number.
    const quint64 generation = player.generation();

    Player::handleWidgetCommand(&player, name);
    QCOMPARE(player.cursor(), 1); // nothing ran inline
    QCOMPARE(player.generation(), generation);
    // Delivers the queued command. Without it the checks below would still see the state of the
    // setup.
    QCoreApplication::processEvents();

    QCOMPARE(player.cursor(), expectCursor);
    QCOMPARE(player.isPlaying(), expectPlaying);
    QCOMPARE(player.shuffle(), expectShuffle);
    QCOMPARE(player.repeatMode(), expectRepeat);

    Player::handleWidgetCommand(nullptr, name); // no observer: nothing, no crash
    Player::handleWidgetCommand(&player, std::nullopt);
    // A command queued by mistake would run only here, so the two calls above prove little without
    // it.
    QCoreApplication::processEvents();
}

// Supplies the application object that processEvents needs, without a GUI. The moc include after
// it is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PlayerCoreTest)
#include "tst_PlayerCore.moc"
