// The state file "player.json": round trip, write timings, bad files, demo mode.

#include "common/FakePlaybackEngine.h"

#include "playback/Player.h"
#include "playback/PlayerStateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Each player case builds its own PlayerHarness, so files, settings and time are not shared
// between cases. Time moves through h.clock.advance(), which lets the delays be checked to the
// hundredth of a second without real waiting.
class PlayerStateFileTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void restoredQueuedTrackIsCurrent();
    void debouncedWrite();
    void periodicWritesOnlyWhilePlaying();
    void synchronousSave();
    void badFilesAreIgnored_data();
    void badFilesAreIgnored();
    void nothingToSave_data();
    void nothingToSave();
    void demoModeNeitherReadsNorWrites();
    void newerSnapshotAlwaysWins();
};

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// non-empty bytes also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFile creates the file but not its folder, so the folder must exist before the call. A failed
// QVERIFY marks the test as failed but leaves only this helper; the caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Saves handed to the file so far (the writer may merge close ones on disk).
int writes(Player &player)
{
    // Waiting first means that a test reading the file right after this call finds the counted
    // saves on disk.
    player.waitForStateWrites();
    return player.stateFile() ? player.stateFile()->snapshotCount() : 0;
}

// The accepted baseline: the bad-file rows change one thing in it, so that change alone explains a
// rejection. Cursor 1 points at the second of three tracks.
QJsonObject validState()
{
    QJsonArray queue;
    for (const Track &track : PlayerHarness::tracks(3))
        queue.append(track.toJson());
    return QJsonObject {
        { "queue", queue }, { "order", QJsonArray { 0, 1, 2 } }, { "cursor", 1 }, { "source", "album:a" },
        { "userQueue", QJsonArray {} }, { "position", 12.5 }, { "shuffle", false }, { "repeatOne", false },
    };
}

} // namespace

void PlayerStateFileTest::roundTrip()
{
    PlayerHarness h;
    {
        // The block ends together with the player: after destroy() the reference would dangle.
        Player &first = h.create();
        first.play(QStringLiteral("spotify:playlist:7"), PlayerHarness::tracks(5), 2, false);
        first.addToQueue(PlayerHarness::track(QStringLiteral("deezer:q")));
        first.seek(42);
        // The clock does not move here, so a delayed save would never come due; this one is on
        // disk before the player goes.
        first.save(true);
        h.destroy();
    }
    // Cleared so that the checks below count only what the restored player does.
    h.nowPlaying.updates = 0;
    h.spotify->calls.clear();
    h.deezer->calls.clear();
    h.defaults->setValue(QStringLiteral("shuffleMode"), true); // the modes come from the settings
    Player &player = h.create();

    QCOMPARE(player.queue(), PlayerHarness::tracks(5));
    // The order is still 0 to 4 although shuffle reads true below: the setting switches the mode
    // on without reordering a restored list.
    QCOMPARE(player.order(), (QList<int> { 0, 1, 2, 3, 4 }));
    QCOMPARE(player.cursor(), 2);
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("spotify:playlist:7")));
    QCOMPARE(player.userQueue(), QList<Track> { PlayerHarness::track(QStringLiteral("deezer:q")) });
    QCOMPARE(player.queuedCurrent(), std::nullopt);
    QCOMPARE(player.position(), 42.0);
    QCOMPARE(player.restoredPosition(), 42.0);
    // Restoring shows the track but hands nothing to an engine; the empty call lists below prove
    // it.
    QVERIFY(player.needsLoad());
    QVERIFY(!player.isPlaying());
    QVERIFY(player.shuffle());
    QCOMPARE(h.nowPlaying.updates, 1);
    QVERIFY(h.spotify->calls.isEmpty() && h.deezer->calls.isEmpty());
    QCOMPARE(writes(player), 0); // restoring schedules no save

    // Before the first load, a save writes the restored position.
    player.seek(80);
    // Half a second is past the 0.3 s delay, so the save of the seek has come due.
    h.clock.advance(0.5);
    QCOMPARE(writes(player), 1);
    const QJsonObject saved = QJsonDocument::fromJson(readAll(h.statePath())).object();
    QCOMPARE(saved.value("position").toDouble(), 80.0);
    QCOMPARE(saved.value("shuffle").toBool(), true);
    QCOMPARE(saved.value("repeatOne").toBool(), false);
}

void PlayerStateFileTest::restoredQueuedTrackIsCurrent()
{
    PlayerHarness h;
    QJsonObject state = validState();
    // A "queued" track takes precedence over the one the cursor points at, so current() must be
    // this one and not the second track of the queue.
    state.insert("queued", PlayerHarness::track(QStringLiteral("apple_music:x")).toJson());
    // A missing source is allowed and restores as no source, while a missing "shuffle" rejects the
    // whole file.
    state.remove("source");
    QDir().mkpath(h.dir.path() + "/Pova");
    // The file has to be in place before create(), because the player reads it while it is being
    // set up.
    writeFile(h.statePath(), QJsonDocument(state).toJson());

    Player &player = h.create();
    QCOMPARE(player.current()->id, QStringLiteral("apple_music:x"));
    QCOMPARE(player.source(), std::nullopt);
    QVERIFY(player.needsLoad());
}

// Three changes 0.1 s apart write once, 0.3 s after the third.
void PlayerStateFileTest::debouncedWrite()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 0, false);
    player.toggle(); // paused: the clock does not save by itself
    // Lets the saves caused by play() and toggle() out first, so the count taken next is a steady
    // baseline.
    h.clock.advance(1.0);
    const int before = writes(player);
    QVERIFY(before >= 1);

    player.seek(10);
    h.clock.advance(0.1);
    player.seek(20);
    h.clock.advance(0.1);
    player.seek(30);
    // The seeks came at 0, 0.1 and 0.2 s and the clock now stands at 0.49 s: late enough for the
    // first two, but only 0.29 s after the third. Another 0.02 s makes it 0.31 s and the save goes
    // out.
    h.clock.advance(0.29);
    QCOMPARE(writes(player), before);
    h.clock.advance(0.02);
    QCOMPARE(writes(player), before + 1);
    // Shows that the first two seeks left no save of their own behind.
    h.clock.advance(2.0);
    QCOMPARE(writes(player), before + 1);
    QCOMPARE(QJsonDocument::fromJson(readAll(h.statePath())).object().value("position").toDouble(), 30.0);
}

// While playing, every 8th tick (2 s) saves; paused, nothing does.
void PlayerStateFileTest::periodicWritesOnlyWhilePlaying()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 0, false);
    h.clock.advance(4.0); // ticks 0 and 8 save, plus the load's delayed save
    QCOMPARE(writes(player), 3);
    // Two more seconds bring tick 16, the next multiple of 8, and so one more save.
    h.clock.advance(2.0);
    QCOMPARE(writes(player), 4);

    player.toggle(); // pausing schedules one save
    // Six seconds of playing would add three periodic saves; the single extra one belongs to the
    // pause.
    h.clock.advance(6.0);
    QCOMPARE(writes(player), 5);
}

void PlayerStateFileTest::synchronousSave()
{
    PlayerHarness h;
    Player &player = h.create();
    player.play(QStringLiteral("album:a"), PlayerHarness::tracks(2), 1, false);
    player.save(true);
    // The delayed save of play() is not due, as the clock stands still, so exactly one write has
    // reached the disk.
    QCOMPARE(player.stateFile()->writeCount(), 1); // landed before returning
    const QJsonObject saved = QJsonDocument::fromJson(readAll(h.statePath())).object();
    QCOMPARE(saved.value("cursor").toInt(), 1);
    // With no user-queue track playing, the key is left out.
    QVERIFY(!saved.contains("queued"));
    QCOMPARE(saved.value("source").toString(), QStringLiteral("album:a"));
}

// A file that does not decode or fails the checks restores nothing and stays as it is.
void PlayerStateFileTest::badFilesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Changes one key of the valid state; an undefined value removes the key.
    auto with = [](const QString &key, const QJsonValue &value) {
        QJsonObject state = validState();
        if (value.isUndefined())
            state.remove(key);
        else
            state.insert(key, value);
        return QJsonDocument(state).toJson();
    };
    QTest::newRow("not JSON") << QByteArray("{\"queue\": [");
    QTest::newRow("empty queue") << with("queue", QJsonArray {});
    // The cursor, 1, still lies within these two entries, so the range of the cursor is not what
    // rejects the row.
    QTest::newRow("order entry -1") << with("order", QJsonArray { 0, -1 });
    QTest::newRow("order entry past the queue") << with("order", QJsonArray { 0, 3 });
    // The order has the positions 0 to 2, so 3 is the first one outside.
    QTest::newRow("cursor past the order") << with("cursor", 3);
    QTest::newRow("without shuffle") << with("shuffle", QJsonValue(QJsonValue::Undefined));
    QTest::newRow("position as text") << with("position", "12");
    QTest::newRow("fractional cursor") << with("cursor", 1.5);
    QJsonObject state = validState();
    QJsonArray queue = state.value("queue").toArray();
    QJsonObject broken = queue.at(0).toObject();
    broken.remove("label");
    // The Qt JSON accessors return copies, so the changed track goes back into the array and the
    // array back into the state.
    queue[0] = broken;
    state.insert("queue", queue);
    QTest::newRow("a track without label") << QJsonDocument(state).toJson();
}

void PlayerStateFileTest::badFilesAreIgnored()
{
    QFETCH(QByteArray, bytes);

    PlayerHarness h;
    QDir().mkpath(h.dir.path() + "/Pova");
    writeFile(h.statePath(), bytes);
    Player &player = h.create();

    QVERIFY(player.queue().isEmpty());
    QVERIFY(!player.needsLoad());
    QCOMPARE(h.nowPlaying.updates, 0);
    // Long enough for a delayed or a periodic save to show up if the rejected file had caused one.
    h.clock.advance(5.0);
    QCOMPARE(readAll(h.statePath()), bytes); // left as it is until a real save
}

void PlayerStateFileTest::nothingToSave_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    // These tracks would be saved under another source; "demo" alone keeps them out of the file.
    QTest::newRow("a demo list") << "demo" << 2;
    QTest::newRow("an empty player") << "" << 0;
}

void PlayerStateFileTest::nothingToSave()
{
    QFETCH(QString, source);
    QFETCH(int, count);

    PlayerHarness h;
    Player &player = h.create();
    const QByteArray previous = QJsonDocument(validState()).toJson();
    // Written after create(), so the player does not restore it and really has nothing to save.
    writeFile(h.statePath(), previous);
    if (count > 0)
        player.play(source, PlayerHarness::tracks(count), 0, false);
    else
        player.stop();
    player.save(false);
    player.save(true);
    // Gives the delayed save from save(false) time to come due.
    h.clock.advance(3.0);
    QCOMPARE(readAll(h.statePath()), previous);
}

void PlayerStateFileTest::demoModeNeitherReadsNorWrites()
{
    PlayerHarness h;
    QDir().mkpath(h.dir.path() + "/Pova");
    const QByteArray previous = QJsonDocument(validState()).toJson();
    writeFile(h.statePath(), previous);
    // Must be set before create(), which would otherwise restore the valid file.
    h.defaults->setValue(QStringLiteral("OrbelDemo"), true);

    Player &player = h.create();
    QVERIFY(player.queue().isEmpty());
    // An ordinary source, so it is the mode and not the "demo" list rule that prevents the write.
    player.play(QStringLiteral("album:b"), PlayerHarness::tracks(2), 0, false);
    player.save(true);
    h.clock.advance(3.0);
    QCOMPARE(readAll(h.statePath()), previous);
}

// Background writes land in order: the file always ends with the newest snapshot.
void PlayerStateFileTest::newerSnapshotAlwaysWins()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/player.json";
    PlayerStateFile file(path);
    for (int i = 0; i < 300; ++i)
        file.writeLater(QByteArray::number(i));
    file.waitForWrites();
    QCOMPARE(readAll(path), QByteArray("299"));
    // Fewer writes than snapshots are fine, since a waiting snapshot may be replaced by a newer
    // one.
    QVERIFY(file.writeCount() <= 300);

    for (int i = 0; i < 50; ++i)
        file.writeLater(QByteArray("late ") + QByteArray::number(i));
    // Called while background snapshots may still be waiting. The wait that follows gives a
    // straggler the chance to land, and "late 49" in the file would then reveal it.
    QVERIFY(file.writeNow("at quit"));
    file.waitForWrites();
    QCOMPARE(readAll(path), QByteArray("at quit"));
}

QTEST_GUILESS_MAIN(PlayerStateFileTest)
#include "tst_PlayerStateFile.moc"
