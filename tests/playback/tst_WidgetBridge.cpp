// The widget bridge: the snapshot's JSON rules, its store file (written
// atomically, mode 0600) with a reload signal each time, and the widget's five
// command signals driving the player, from this user only.

#include "common/FakePlaybackEngine.h"

#include "core/Defaults.h"
#include "playback/NowPlaying.h"
#include "playback/Player.h"
#include "playback/WidgetBridge.h"
#include "playback/WidgetCommand.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QSemaphore>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>

namespace {
// The livePosition() cases count on these figures: position 12.5 in a track of 200 seconds, taken
// at 1,700,000,000.
NowPlaying sample()
{
    return NowPlaying{QStringLiteral("Titre"), QStringLiteral("Artiste"), QStringLiteral("http://h/c.jpg"),
                      200, 12.5, 1'700'000'000, true, false, true, QStringLiteral("classic")};
}

// Receives the reload signals this process sends to the widget host (other tests running at the
// same time share the session bus and send their own).
class ReloadCounter : public QObject
{
    Q_OBJECT
public:
    // The first argument of each accepted signal, in order of arrival.
    QStringList kinds;
signals:
    // Emitted after kinds has grown, so a directly connected slot already finds the new entry
    // there.
    void received();
public slots:
    void take(const QDBusMessage &message)
    {
        // service() is the sender's unique bus name. Comparing it with this connection's own name
        // drops the signals of other processes.
        if (message.service() != QDBusConnection::sessionBus().baseService())
            return;
        // value(0) yields an empty entry if the signal carries no argument, where at(0) would be
        // out of range.
        kinds.append(message.arguments().value(0).toString());
        emit received();
    }
};

// Tells whether a path still leads to the same file: writing in place keeps the inode, while
// renaming a new file over the old one changes it. Returns 0 when the file cannot be examined.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Sends a widget signal over a connection of its own, as the widget host
// does. The sender stays connected: the bridge asks the bus who it is.
bool emitFromOutside(const QString &member)
{
    // The local handle goes away on return, but Qt keeps the named connection open until
    // disconnectFromBus() is called. Later calls use the same connection, so their signals come
    // from one sender and arrive in order.
    QDBusConnection widget = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("widget-host"));
    // A true result means the signal was queued for sending, not that anyone received it, so
    // callers poll for the effect.
    return widget.send(QDBusMessage::createSignal(QString::fromLatin1(WidgetCommands::path),
                                                  QString::fromLatin1(WidgetCommands::interface), member));
}
} // namespace

class WidgetBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void snapshotJson_data();
    void snapshotJson();
    void unencodableSnapshotIsRemoved();
    void livePosition_data();
    void livePosition();
    void commandNames();
    void publishWritesTheStoreAtomically();
    void reloadComesOnceTheFileHoldsTheSnapshot();
    void snapshotNamesItsWriter();
    void writerRunning_data();
    void writerRunning();
    void widgetReadsWhatTheAppStores();
    void recordChoiceReachesTheWidget();
    void quitLeavesAPausedSnapshot();
    void signalsDriveThePlayer_data();
    void signalsDriveThePlayer();
    void senderRule_data();
    void senderRule();
    void senderThatHasLeftIsAccepted();
    void unknownSignalsDoNothing();
};

void WidgetBridgeTest::initTestCase()
{
    // Checked once up front: without a bus, the signal tests would fail one by one on timeouts
    // that do not name the cause.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the tests run on a private session bus");
}

void WidgetBridgeTest::snapshotJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<bool>("hasCover");
    QTest::addColumn<bool>("hasWriter");
    // Left without its braces so that each row can add or replace keys before closing the object.
    const QByteArray base = R"("title":"T","artist":"A","duration":200,"position":1.5,"at":1700000000.25,"playing":true,"shuffle":false,"repeatOne":false,"vinyl":"classic")";
    QTest::newRow("complete") << "{" + base + R"(,"cover":"http://h/c.jpg"})" << true << true << false;
    QTest::newRow("no cover key") << "{" + base + "}" << true << false << false;
    QTest::newRow("null cover") << "{" + base + R"(,"cover":null})" << true << false << false;
    QTest::newRow("unknown keys ignored") << "{" + base + R"(,"extra":[1]})" << true << false << false;
    // An optional key may be absent or null, but a cover of another type rejects the whole
    // snapshot.
    QTest::newRow("cover of the wrong type") << "{" + base + R"(,"cover":3})" << false << false << false;
    QTest::newRow("vinyl missing") << QByteArray(base).replace(R"(,"vinyl":"classic")", "").prepend('{').append('}') << false << false << false;
    QTest::newRow("playing as a number") << "{" + QByteArray(base).replace(R"("playing":true)", R"("playing":1)") + "}" << false << false << false;
    QTest::newRow("not an object") << QByteArray("[1,2]") << false << false << false;
    QTest::newRow("not JSON") << QByteArray("nowPlaying") << false << false << false;
    QTest::newRow("with its writer") << "{" + base + R"(,"writer":{"boot":"b-1","pid":4242,"started":99}})" << true << false << true;
    // Unlike a bad cover, a bad writer costs only itself: pid 42.5 is not a whole number, so the
    // writer is dropped and the rest still reads.
    QTest::newRow("a writer that does not read is left out")
        << "{" + base + R"(,"writer":{"boot":"b-1","pid":42.5,"started":99}})" << true << false << false;
}

void WidgetBridgeTest::snapshotJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, reads);
    QFETCH(bool, hasCover);
    QFETCH(bool, hasWriter);
    const auto decoded = NowPlaying::decodeText(QString::fromUtf8(json));
    QCOMPARE(decoded.has_value(), reads);
    // For the rows that must be rejected the test ends here, as there is nothing to write back.
    if (!decoded)
        return;
    QCOMPARE(decoded->cover.has_value(), hasCover);
    QCOMPARE(decoded->writer.has_value(), hasWriter);
    // The fraction of a second has to survive. A quarter is exact in binary, so no rounding can
    // blur the comparison.
    QCOMPARE(decoded->at, 1700000000.25);
    // Written back and read again, it is the same snapshot; no cover means no key.
    const auto text = NowPlaying::encodeText(decoded);
    QVERIFY(text);
    const QJsonObject written = QJsonDocument::fromJson(text->toUtf8()).object();
    QCOMPARE(written.contains(QStringLiteral("cover")), hasCover);
    // Compares the whole snapshot, writer included, so a field that is read but not written back
    // fails here.
    QCOMPARE(NowPlaying::decodeText(*text), decoded);
}

void WidgetBridgeTest::unencodableSnapshotIsRemoved()
{
    NowPlaying broken = sample();
    // JSON has no way to write NaN. encodeText() then gives no text at all, the same answer as for
    // no snapshot, instead of a snapshot with a damaged position.
    broken.position = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!NowPlaying::encodeText(broken));
    QVERIFY(!NowPlaying::encodeText(std::nullopt));
}

void WidgetBridgeTest::livePosition_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<double>("expected");
    // 12.5 + 10 = 22.5. The next row would reach 512.5 and is held at the duration, 200.
    QTest::newRow("moves on while playing") << true << 10.0 << 22.5;
    QTest::newRow("kept within the duration") << true << 500.0 << 200.0;
    QTest::newRow("paused stays") << false << 10.0 << 12.5;
    // With the clock 20 seconds behind, the sum is -7.5, which is held at 0.
    QTest::newRow("clock behind the snapshot") << true << -20.0 << 0.0;
}

void WidgetBridgeTest::livePosition()
{
    QFETCH(bool, playing);
    QFETCH(double, elapsed);
    QFETCH(double, expected);
    NowPlaying snapshot = sample();
    snapshot.playing = playing;
    // The time is passed in as an argument, so the result does not depend on when the test runs.
    QCOMPARE(snapshot.livePosition(snapshot.at + elapsed), expected);
}

void WidgetBridgeTest::commandNames()
{
    QStringList names;
    for (WidgetCommand command : WidgetCommands::all())
        names.append(WidgetCommands::notificationName(command));
    // The names are spelled out in full because they are what senders put on the bus. The round
    // trip below would still pass if both conversions changed together.
    QCOMPARE(names, (QStringList{"com.drumvex.ganto.widget.toggle", "com.drumvex.ganto.widget.next",
                                 "com.drumvex.ganto.widget.previous", "com.drumvex.ganto.widget.shuffle",
                                 "com.drumvex.ganto.widget.repeatOne"}));
    for (WidgetCommand command : WidgetCommands::all())
        QCOMPARE(WidgetCommands::fromNotificationName(WidgetCommands::notificationName(command)), command);
    // Matching is exact: a different case, an unknown command and a foreign prefix each give no
    // command.
    QVERIFY(!WidgetCommands::fromNotificationName(QStringLiteral("com.drumvex.ganto.widget.Toggle")));
    QVERIFY(!WidgetCommands::fromNotificationName(QStringLiteral("com.drumvex.ganto.widget.stop")));
    QVERIFY(!WidgetCommands::fromNotificationName(QStringLiteral("org.other.widget.toggle")));
}

void WidgetBridgeTest::publishWritesTheStoreAtomically()
{
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("group/defaults.json"));
    Defaults store(storePath);
    // Two stores are in play: the snapshot goes to the second argument, and the chosen record is
    // read from the third, the player's own settings.
    WidgetBridge bridge(&player, &store, h.defaults.get());
    // A fixed clock lets the snapshot's time be compared exactly.
    bridge.setWallClockForTesting([] { return 1'700'000'000.0; });
    ReloadCounter reloads;
    // The empty service name accepts signals from any sender, and take() does the filtering. The
    // connection has to exist before the first publish(), since D-Bus does not replay signals to
    // late subscribers.
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), QString::fromLatin1(WidgetCommands::path),
                                                  QString::fromLatin1(WidgetCommands::interface),
                                                  QStringLiteral("reload"), &reloads, SLOT(take(QDBusMessage))));

    // Nothing current: nothing stored, the widget is still asked to reload.
    bridge.publish(player);
    store.flush();
    QVERIFY(!store.contains(QStringLiteral("nowPlaying")));
    QTRY_COMPARE(reloads.kinds, QStringList{"NowPlaying"});

    QList<Track> tracks = PlayerHarness::tracks(3, QStringLiteral("deezer"));
    tracks[0].cover = QStringLiteral("http://h/c0.jpg");
    QCoro::waitFor(player.play(QStringLiteral("album:w"), tracks, 0, false));
    bridge.publish(player);
    // The file is written on another thread, so the store is flushed before its file is examined.
    store.flush();
    const ino_t first = inodeOf(storePath);
    // Qt keeps owner, user, group and other permissions in one hexadecimal digit each. Mode 0600,
    // seen by the file's owner, reads as 0x6600; a right given to group or others would show in
    // the last two digits.
    QCOMPARE(QFileInfo(storePath).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QFile file(storePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The entry is a JSON string which itself holds JSON text, so it is decoded twice: once as
    // part of the store, then by NowPlaying::decodeText().
    const QJsonValue stored = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("nowPlaying"));
    QVERIFY2(stored.isString(), "the snapshot is stored as text");
    const auto snapshot = NowPlaying::decodeText(stored.toString());
    QVERIFY(snapshot);
    QCOMPARE(snapshot->title, tracks[0].title);
    QCOMPARE(snapshot->cover, std::optional<QString>(QStringLiteral("http://h/c0.jpg")));
    QCOMPARE(snapshot->at, 1'700'000'000.0);
    QCOMPARE(snapshot->playing, player.isPlaying());
    QCOMPARE(snapshot->vinyl, QStringLiteral("classic"));

    // The next write replaces the file as a whole (a new file renamed over
    // the old one), never rewriting it in place.
    h.defaults->setValue(QStringLiteral("vinyl"), QStringLiteral("gold"));
    player.setRepeatMode(Player::Repeat::One);
    // This asks for the fourth reload: one came from the empty publish, one from the first track,
    // one from the change of record and one from this call.
    bridge.publish(player);
    store.flush();
    // A different inode means that a new file took the old one's place, so a reader that has the
    // old one open keeps a complete copy.
    QVERIFY(inodeOf(storePath) != first);
    // Hidden files are listed too, so a temporary file left over from either write would show up.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("group"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"defaults.json"});
    const auto second = NowPlaying::decodeText(store.string(QStringLiteral("nowPlaying")).value_or(QString()));
    QVERIFY(second);
    QCOMPARE(second->vinyl, QStringLiteral("gold"));
    QVERIFY(second->repeatOne);
    // The change of record published once more by itself.
    QTRY_COMPARE(reloads.kinds.size(), 4);
}

// A record chosen while a track is current reaches the widget at once; other settings and a
// record chosen with nothing current store nothing.
void WidgetBridgeTest::recordChoiceReachesTheWidget()
{
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("group/defaults.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    // Nothing is playing yet, so the choice stays in the settings and must not create an entry.
    // The first publish() then picks it up.
    h.defaults->setValue(QStringLiteral("vinyl"), QStringLiteral("zebra"));
    QVERIFY(!store.contains(QStringLiteral("nowPlaying")));

    QCoro::waitFor(player.play(QStringLiteral("album:w"), PlayerHarness::tracks(2, QStringLiteral("deezer")), 0, false));
    bridge.publish(player);
    // Reads the store afresh on each call, so the same lambda shows the state before and after a
    // change.
    const auto stored = [&] {
        return NowPlaying::decodeText(store.string(QStringLiteral("nowPlaying")).value_or(QString()));
    };
    QCOMPARE(stored()->vinyl, QStringLiteral("zebra"));
    h.defaults->setValue(QStringLiteral("vinyl"), QStringLiteral("tape"));
    // No publish() and no wait in between: setting the record updates the stored snapshot before
    // setValue() returns.
    QCOMPARE(stored()->vinyl, QStringLiteral("tape"));

    // Clearing the entry first gives the next check its meaning: if changing the theme published
    // anything, the entry would come back.
    store.remove(QStringLiteral("nowPlaying"));
    h.defaults->setValue(QStringLiteral("theme"), QStringLiteral("dark"));
    QVERIFY(!store.contains(QStringLiteral("nowPlaying")));
}

// The host reads the store when the reload signal arrives: by then the file must hold the snapshot
// the signal announces, however long the write takes on its thread.
void WidgetBridgeTest::reloadComesOnceTheFileHoldsTheSnapshot()
{
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("group/defaults.json"));
    Defaults store(storePath);
    // Starts with no permits, so the first write blocks in the hook until the test releases it.
    QSemaphore writes;
    store.setBeforeWriteForTesting([&writes] { writes.acquire(); });
    WidgetBridge bridge(&player, &store, h.defaults.get());
    ReloadCounter reloads;
    QStringList titlesOnDisk;
    // Looks at the file at the moment a reload arrives, as the widget host would. A "-" in the
    // list means that no snapshot could be read at that point.
    QObject::connect(&reloads, &ReloadCounter::received, &reloads, [&] {
        QFile file(storePath);
        const auto onDisk = file.open(QIODevice::ReadOnly)
            ? NowPlaying::decodeText(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("nowPlaying")).toString())
            : std::nullopt;
        titlesOnDisk.append(onDisk ? onDisk->title : QStringLiteral("-"));
    });
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), QString::fromLatin1(WidgetCommands::path),
                                                  QString::fromLatin1(WidgetCommands::interface),
                                                  QStringLiteral("reload"), &reloads, SLOT(take(QDBusMessage))));
    const QList<Track> tracks = PlayerHarness::tracks(2, QStringLiteral("deezer"));
    QCoro::waitFor(player.play(QStringLiteral("album:w"), tracks, 0, false));
    bridge.publish(player);

    // The write is held on its thread: no reload yet.
    QTest::qWait(300);
    // 300 ms of running events gives a reload sent too early the time to arrive. An immediate
    // check would pass without proving anything.
    QCOMPARE(reloads.kinds, QStringList());
    // Far more permits than this write needs, so that further writes pass the hook without being
    // held.
    writes.release(1000);
    QTRY_COMPARE(reloads.kinds, QStringList{"NowPlaying"});
    // One title, and the right one: the signal came once and the new snapshot was already in the
    // file.
    QCOMPARE(titlesOnDisk, QStringList{tracks[0].title});
}

void WidgetBridgeTest::snapshotNamesItsWriter()
{
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    QCoro::waitFor(player.play(QStringLiteral("album:w"), PlayerHarness::tracks(2, QStringLiteral("deezer")), 0, false));
    bridge.publish(player);
    const auto stored = NowPlaying::decodeText(store.string(QStringLiteral("nowPlaying")).value_or(QString()));
    QVERIFY(stored && stored->writer);
    // The bridge runs inside the test, so the writer it names must be this very process.
    QCOMPARE(stored->writer->pid, QCoreApplication::applicationPid());
    QVERIFY(stored->writer->isRunning());
}

// A writer is known by its boot, its pid and its start time. A pid alone is not enough, since the
// system hands it out again after a process ends and after a restart.
void WidgetBridgeTest::writerRunning_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("running");
    QTest::newRow("this process") << "self" << true;
    QTest::newRow("a process that has ended") << "ended" << false;
    QTest::newRow("a killed process not yet reaped") << "zombie" << false;
    QTest::newRow("its pid, started at another time") << "reused" << false;
    QTest::newRow("this process, in another boot") << "boot" << false;
}

void WidgetBridgeTest::writerRunning()
{
    QFETCH(QString, who);
    QFETCH(bool, running);
    // Each case starts from this process's own, valid identity and spoils one aspect of it.
    auto writer = NowPlayingWriter::self();
    QVERIFY2(writer, "this machine has /proc");
    pid_t child = 0;
    if (who == QLatin1String("ended") || who == QLatin1String("zombie")) {
        // The child does nothing but wait to be killed. If pause() returned, _exit() would end it
        // without running the exit handlers it inherited from the test.
        child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        // fork() returns -1 on failure, and kill() with that pid would signal every process the
        // user may reach, so the test must stop here.
        QVERIFY(child > 0);
        // Named while it runs, then killed.
        NowPlayingWriter named = *writer;
        // The boot is kept from the copy, as parent and child share it. The pid is replaced here
        // and the start time below.
        named.pid = child;
        QTRY_VERIFY(NowPlayingWriter::self() && QFile::exists(QStringLiteral("/proc/%1/stat").arg(child)));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        QVERIFY(stat.open(QIODevice::ReadOnly));
        const QByteArray text = stat.readAll();
        // The process name in parentheses may itself contain spaces or a ')', so the fields are
        // counted from the last ')'. Skipping two characters lands on field 3, the state, as index
        // 0; index 19 is therefore field 22, the start time in clock ticks.
        named.started = text.mid(text.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
        // The identity has to count as running first. Otherwise a wrongly read start time would
        // make the later "not running" result pass for the wrong reason.
        QVERIFY(named.isRunning());
        ::kill(child, SIGKILL);
        if (who == QLatin1String("ended")) {
            // Reaping the child removes its /proc entry. In the zombie case the entry stays, with
            // the same pid and start time, so only the process state tells that it is dead.
            QCOMPARE(::waitpid(child, nullptr, 0), child);
        } else {
            // Dead but not reaped: the kernel keeps its entry as a zombie.
            QTRY_VERIFY(QFile(QStringLiteral("/proc/%1/stat").arg(child)).open(QIODevice::ReadOnly)
                        && !named.isRunning());
        }
        writer = named;
    } else if (who == QLatin1String("reused")) {
        // One clock tick of difference is enough: the pid exists, but it belongs to a process
        // started at another time.
        writer->started += 1;
    } else if (who == QLatin1String("boot")) {
        // The pid and start time still match this live process, so the boot alone has to rule it
        // out.
        writer->boot = QStringLiteral("00000000-0000-0000-0000-000000000000");
    }
    QCOMPARE(writer->isRunning(), running);
    // The zombie is reaped only after the comparison, as reaping it sooner would turn this case
    // into the "ended" one.
    if (who == QLatin1String("zombie"))
        QCOMPARE(::waitpid(child, nullptr, 0), child);
}

// The app quits while a track plays: the store holds it paused where it stood, already on disk.
void WidgetBridgeTest::quitLeavesAPausedSnapshot()
{
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("group/defaults.json"));
    Defaults store(storePath);
    WidgetBridge bridge(&player, &store, h.defaults.get());
    bridge.setWallClockForTesting([] { return 1'700'000'000.0; });
    // Stopping with nothing current must not leave an entry behind.
    bridge.publishStopped();
    QVERIFY(!store.contains(QStringLiteral("nowPlaying")));

    QCoro::waitFor(player.play(QStringLiteral("album:w"), PlayerHarness::tracks(2, QStringLiteral("deezer")), 0, false));
    QVERIFY(player.isPlaying());
    bridge.publish(player);
    // Emits the signal through the meta-object system, so the bridge's quit handling runs while
    // the test process carries on.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    // No flush() comes before this read: the quit handling itself must have finished writing,
    // because a real exit leaves no later chance.
    QFile file(storePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto snapshot = NowPlaying::decodeText(
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("nowPlaying")).toString());
    QVERIFY(snapshot);
    QVERIFY(!snapshot->playing);
    // The player may have moved on between the snapshot and this reading, so half a second of
    // difference is allowed.
    QVERIFY(std::abs(snapshot->position - player.position()) < 0.5);
    QCOMPARE(snapshot->at, 1'700'000'000.0);
}

void WidgetBridgeTest::widgetReadsWhatTheAppStores()
{
    // The application writes through its app-group store; the widget reads
    // the same file with nothing of the application.
    PlayerHarness h;
    Player &player = h.create();
    // Without a store of its own, the bridge writes to the shared group store, the one
    // NowPlaying::load() reads back below.
    WidgetBridge bridge(&player, nullptr, h.defaults.get());
    QCoro::waitFor(player.play(QStringLiteral("album:g"), PlayerHarness::tracks(2, QStringLiteral("deezer")), 0, false));
    bridge.publish(player);
    // load() reads the file, so the pending write has to be on disk first.
    Defaults::group(QLatin1String(NowPlaying::suite)).flush();
    const auto read = NowPlaying::load();
    QVERIFY(read);
    QCOMPARE(read->title, player.current()->title);
    QCOMPARE(QFileInfo(NowPlaying::storeFilePath()).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Storing no snapshot removes the entry, so the widget then finds nothing rather than the last
    // track.
    bridge.store(std::nullopt);
    Defaults::group(QLatin1String(NowPlaying::suite)).flush();
    QVERIFY(!NowPlaying::load());
}

void WidgetBridgeTest::signalsDriveThePlayer_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("toggle") << "toggle";
    QTest::newRow("next") << "next";
    QTest::newRow("previous") << "previous";
    QTest::newRow("shuffle") << "shuffle";
    QTest::newRow("repeatOne") << "repeatOne";
}

void WidgetBridgeTest::signalsDriveThePlayer()
{
    QFETCH(QString, member);
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    // The bridge hears commands only once listen() has succeeded, and a signal sent before that
    // would be lost.
    QVERIFY(bridge.listen());
    const QList<Track> tracks = PlayerHarness::tracks(3, QStringLiteral("deezer"));
    // Starts at the middle of three tracks so that both "next" and "previous" have somewhere to
    // go.
    QCoro::waitFor(player.play(QStringLiteral("album:w"), tracks, 1, false));
    QVERIFY(player.isPlaying());
    QSignalSpy accepted(&bridge, &WidgetBridge::commandAccepted);

    QVERIFY(emitFromOutside(member));
    QTRY_COMPARE(accepted.count(), 1);
    // The bus carries the short member name, while commandAccepted reports the full notification
    // name.
    QCOMPARE(accepted.first().first().toString(), QStringLiteral("com.drumvex.ganto.widget.") + member);
    if (member == QLatin1String("toggle")) {
        QTRY_VERIFY(!player.isPlaying());
    } else if (member == QLatin1String("next")) {
        QTRY_COMPARE(player.current()->id, tracks[2].id);
        // The current track changes in the player first. This checks that the engine was also told
        // to play it, from position 0.
        QTRY_VERIFY(h.deezer->calls.contains(QStringLiteral("play:t2@0")));
    } else if (member == QLatin1String("previous")) {
        QTRY_COMPARE(player.current()->id, tracks[0].id);
    } else if (member == QLatin1String("shuffle")) {
        QTRY_VERIFY(player.shuffle());
    } else {
        QTRY_COMPARE(player.repeatMode(), Player::Repeat::One);
        // Twice returns to where it started.
        QVERIFY(emitFromOutside(member));
        QTRY_COMPARE(player.repeatMode(), Player::Repeat::Off);
    }
}

void WidgetBridgeTest::senderRule_data()
{
    using State = WidgetBridge::Sender::State;
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<bool>("accepted");
    // The user id decides only when the bus can give one. A sender that has already left is
    // accepted, while an answer of "unknown" is refused.
    QTest::newRow("same user") << int(State::user) << false << true;
    QTest::newRow("another user") << int(State::user) << true << false;
    QTest::newRow("already left the bus") << int(State::gone) << false << true;
    QTest::newRow("the bus cannot say") << int(State::unknown) << false << false;
}

void WidgetBridgeTest::senderRule()
{
    QFETCH(int, state);
    QFETCH(bool, otherUser);
    QFETCH(bool, accepted);
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    QStringList asked;
    // The bus's answer about the (connected) sender below, as the case has it.
    bridge.setSenderLookupForTesting([&](QString sender) -> QCoro::Task<WidgetBridge::Sender> {
        asked.append(sender);
        // The two states without a user answer still carry this user's own id, so a rule that
        // looked at the id alone would wrongly accept "unknown".
        co_return WidgetBridge::Sender{WidgetBridge::Sender::State(state), uint(::getuid()) + (otherUser ? 1 : 0)};
    });
    QVERIFY(bridge.listen());
    QCoro::waitFor(player.play(QStringLiteral("album:w"), PlayerHarness::tracks(3, QStringLiteral("deezer")), 0, false));
    QSignalSpy acceptedSpy(&bridge, &WidgetBridge::commandAccepted);
    QSignalSpy refusedSpy(&bridge, &WidgetBridge::commandRefused);
    QVERIFY(emitFromOutside(QStringLiteral("toggle")));
    QVERIFY(emitFromOutside(QStringLiteral("shuffle")));
    // Accepted and refused are added up so that the wait ends once both commands are settled,
    // whichever way the case goes.
    QTRY_COMPARE(acceptedSpy.count() + refusedSpy.count(), 2);
    QCOMPARE(acceptedSpy.count(), accepted ? 2 : 0);
    // Both commands come from one connection, yet the bus is asked twice: the answer about a
    // sender is not kept for its next command.
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked.first().startsWith(u':'), "the bus's unique name of the sender is what is asked about");
    // Playback was running, so an accepted "toggle" stops it and a refused one leaves it going.
    // Shuffle goes the other way, from off to on.
    QTRY_COMPARE(player.isPlaying(), !accepted);
    QTRY_COMPARE(player.shuffle(), accepted);
}

// Unlike senderRule(), this leaves the real bus lookup in place, so the case of a departed sender
// is met as it happens and not as a prepared answer.
void WidgetBridgeTest::senderThatHasLeftIsAccepted()
{
    // `dbus-send` sends and exits, as a desktop button or a shortcut script does: by the time the
    // bridge asks the bus about it, it has left.
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (dbusSend.isEmpty())
        QSKIP("dbus-send is not installed");
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    QVERIFY(bridge.listen());
    QCoro::waitFor(player.play(QStringLiteral("album:w"), PlayerHarness::tracks(3, QStringLiteral("deezer")), 0, false));
    QSignalSpy accepted(&bridge, &WidgetBridge::commandAccepted);
    QSignalSpy refused(&bridge, &WidgetBridge::commandRefused);

    QProcess sender;
    sender.start(dbusSend, {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                            QString::fromLatin1(WidgetCommands::path),
                            QString::fromLatin1(WidgetCommands::interface) + QStringLiteral(".toggle")});
    // Blocking here keeps the bridge from asking before the sender is gone.
    QVERIFY(sender.waitForFinished(10000));
    // A nonzero exit would mean that nothing was sent, and the wait further down would then fail
    // without saying why.
    QCOMPARE(sender.exitCode(), 0);
    // One round trip through the bus after the exit, so the bus has seen the sender leave.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")), QDBus::Block);

    QTRY_COMPARE(accepted.count(), 1);
    QCOMPARE(accepted.first().first().toString(), QStringLiteral("com.drumvex.ganto.widget.toggle"));
    // Checked besides the accepted count, because a failed lookup must not be taken for a sender
    // of another user.
    QCOMPARE(refused.count(), 0);
    QTRY_VERIFY(!player.isPlaying());
}

void WidgetBridgeTest::unknownSignalsDoNothing()
{
    PlayerHarness h;
    Player &player = h.create();
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    QVERIFY(bridge.listen());
    QCoro::waitFor(player.play(QStringLiteral("album:w"), PlayerHarness::tracks(3, QStringLiteral("deezer")), 0, false));
    QSignalSpy accepted(&bridge, &WidgetBridge::commandAccepted);
    QSignalSpy refused(&bridge, &WidgetBridge::commandRefused);
    // Differs from a real command only in its capital letter. Were case ignored, playback would
    // stop and the last check would fail.
    QVERIFY(emitFromOutside(QStringLiteral("Toggle")));
    QVERIFY(emitFromOutside(QStringLiteral("stop")));
    // A known command afterwards shows the unknown ones were seen and dropped.
    QVERIFY(emitFromOutside(QStringLiteral("shuffle")));
    QTRY_COMPARE(accepted.count(), 1);
    // Unknown names count neither as accepted nor as refused: refusal is about who sent a known
    // command.
    QCOMPARE(refused.count(), 0);
    QVERIFY(player.isPlaying());
}

QTEST_MAIN(WidgetBridgeTest)
#include "tst_WidgetBridge.moc"
