// The MPRIS service on the private session bus: properties as a client reads
// them, PropertiesChanged and Seeked, the instance-name fallback, and commands
// that reach the player only after the call returned.

#include "mpris/MprisService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

namespace {
// Plays the player behind the service: tests write the shown fields, which the getters hand back,
// and each command only appends its text to `commands`. A command never changes the shown state,
// so the list alone tells what arrived and in what order. Writing a field announces nothing by
// itself; `changed()` has to be emitted, by `show()` or by the test.
class ScriptedSource : public MprisSource
{
public:
    Status shownStatus = Status::stopped;
    // Empty while nothing is shown. This is separate from `playerHasTrack`: a player can have a
    // track that its controls do not show.
    std::optional<MprisTrack> shownTrack;
    double shownPosition = 0;
    bool playerHasTrack = true;
    double shownVolume = 0.7;
    QStringList commands;

    Status status() const override { return shownStatus; }
    std::optional<MprisTrack> track() const override { return shownTrack; }
    double position() const override { return shownPosition; }
    bool hasTrack() const override { return playerHasTrack; }
    double volume() const override { return shownVolume; }
    void playPause() override { commands.append(QStringLiteral("playPause")); }
    void play() override { commands.append(QStringLiteral("play")); }
    void pause() override { commands.append(QStringLiteral("pause")); }
    void stop() override { commands.append(QStringLiteral("stop")); }
    void next() override { commands.append(QStringLiteral("next")); }
    void previous() override { commands.append(QStringLiteral("previous")); }
    // The number is written without trailing zeros, so 12.5 gives "position 12.5" and 10.0 would
    // end in "10". The expected strings in the data rows rely on this.
    void setPosition(double seconds) override { commands.append(QStringLiteral("position %1").arg(seconds)); }
    void seekBy(double seconds) override { commands.append(QStringLiteral("seek by %1").arg(seconds)); }
    void setVolume(double volume) override { commands.append(QStringLiteral("volume %1").arg(volume)); }

    // Both fields are stored before the single `changed()`, so a listener that reads the source
    // during the signal sees the new status and track together. It emits even when the values are
    // the same as before, which the test for silent repeats needs.
    void show(Status status, std::optional<MprisTrack> track)
    {
        shownStatus = status;
        shownTrack = std::move(track);
        emit changed();
    }
};

// The length is in seconds. The 30.0 here is what the tests expect as an `mpris:length` of
// 30'000'000 microseconds, and it is the end that the "past the end" position goes beyond.
MprisTrack demoTrack(const QString &id = QStringLiteral("deezer:42"))
{
    return MprisTrack{id, QStringLiteral("Titre"), QStringLiteral("Artiste"), QStringLiteral("Album"), 30.0,
                      QUrl(QStringLiteral("http://127.0.0.1/cover.jpg"))};
}

// A second connection, as the desktop's client would be.
QDBusConnection clientBus()
{
    // Asking again for the same connection name returns the connection already open, so the calls
    // and the signal subscriptions of all tests share this one. It is distinct from
    // `sessionBus()`.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("mpris-client"));
}

// Reads one property through the standard Properties interface. An error reply or no reply gives
// an invalid QVariant.
QVariant dbusProperty(const QString &service, const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(MprisService::objectPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    // Asynchronous: the service answers from this very thread.
    QDBusPendingCall pending = clientBus().asyncCall(call, 5000);
    // 500 waits of 10 ms add up to the 5000 ms given to the call. Each wait runs the event loop,
    // without which the service could not answer from this thread.
    for (int i = 0; i < 500 && !pending.isFinished(); ++i)
        QTest::qWait(10);
    // A call that has not finished yields an invalid message, so the one type check covers both an
    // error and a reply that never came.
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    // Get wraps its value in a D-Bus variant, and this takes off that one layer. A compound value
    // such as Metadata is still marshalled afterwards, which is why callers use `qdbus_cast` on
    // it.
    return reply.arguments().first().value<QDBusVariant>().variant();
}
} // namespace

// Receives D-Bus signals in arrival order.
class SignalCollector : public QObject
{
    Q_OBJECT
public:
    QList<QDBusMessage> messages;
public slots:
    // Taking the raw message lets one slot serve both PropertiesChanged and Seeked, whose
    // arguments differ, and keeps their order relative to each other.
    void take(const QDBusMessage &message) { messages.append(message); }
};

// Each test makes its own source first and then the service that points to it, so the service is
// destroyed before its source. Tests share the session bus: the last one can claim the base name
// only once the services before it have let it go.
class MprisServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void propertiesAsAClientReadsThem();
    void capabilitiesFollowThePlayer_data();
    void capabilitiesFollowThePlayer();
    void changesAreAnnounced();
    void commandsRunAfterTheCallReturned_data();
    void commandsRunAfterTheCallReturned();
    void volumeWritesReachThePlayer_data();
    void volumeWritesReachThePlayer();
    void staleOrOutOfRangePositionsAreIgnored_data();
    void staleOrOutOfRangePositionsAreIgnored();
    void takenNameFallsBackToAnInstanceName();

private:
    bool call(const QString &service, const QString &member, const QVariantList &args = {});
    // The commands that reached `source` from the calls made so far: those calls' commands run
    // after the calls returned, in their order, so they have all run once a Stop sent after them
    // has (that Stop is left out).
    QStringList commandsSoFar(const QString &service, const ScriptedSource &source);
};

// Runs before each test function and each data row, so without a bus the tests are skipped instead
// of failing.
void MprisServiceTest::init()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
}

// Sends one method of the Player interface and waits for its reply. True means that the call was
// answered without an error, not that the command has reached the player: for that, poll
// `commands` or use `commandsSoFar()`.
bool MprisServiceTest::call(const QString &service, const QString &member, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, QString::fromLatin1(MprisService::objectPath),
                                                          QStringLiteral("org.mpris.MediaPlayer2.Player"), member);
    message.setArguments(args);
    // Asynchronous: the service answers from this very thread.
    QDBusPendingCall pending = clientBus().asyncCall(message, 5000);
    for (int i = 0; i < 500 && !pending.isFinished(); ++i)
        QTest::qWait(10);
    // A call that ran out of waits carries no error yet, so it must also be checked for having
    // finished.
    return pending.isFinished() && !pending.isError();
}

// Makes it possible to test that a command did not arrive without waiting a fixed time: once the
// closing Stop is in the list, whatever was going to come before it has come. The Stop stays in
// `source.commands`; only the returned copy lacks it.
QStringList MprisServiceTest::commandsSoFar(const QString &service, const ScriptedSource &source)
{
    const qsizetype before = source.commands.size();
    // Failures are returned as text in the list, so the caller's comparison fails and prints the
    // reason.
    if (!call(service, QStringLiteral("Stop")))
        return {QStringLiteral("(the closing Stop failed)")};
    // The size check keeps a "stop" already in the list from an earlier call from being taken for
    // the closing one.
    if (!QTest::qWaitFor([&] { return source.commands.size() > before && source.commands.last() == QLatin1String("stop"); },
                         30000))
        return source.commands + QStringList{QStringLiteral("(the closing Stop did not arrive)")};
    // With {"seek by 5", "stop"} this returns {"seek by 5"}; with the closing Stop alone it
    // returns an empty list.
    return source.commands.mid(0, source.commands.size() - 1);
}

// The source is filled before the service is made, so these values are read without any
// `changed()` having been emitted.
void MprisServiceTest::propertiesAsAClientReadsThem()
{
    ScriptedSource source;
    source.shownStatus = MprisSource::Status::playing;
    source.shownTrack = demoTrack();
    source.shownPosition = 12.5;
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    QCOMPARE(service.serviceName(), QStringLiteral("org.mpris.MediaPlayer2.orbel"));
    const QString name = service.serviceName();

    QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2", "Identity").toString(), QStringLiteral("Orbel"));
    QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2.Player", "PlaybackStatus").toString(), QStringLiteral("Playing"));
    // The source counts in seconds and MPRIS in microseconds: 12.5 becomes 12'500'000.
    QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2.Player", "Position").toLongLong(), 12'500'000LL);
    const QVariant metadataValue = dbusProperty(name, "org.mpris.MediaPlayer2.Player", "Metadata");
    // The map arrives still marshalled, and `qdbus_cast` unpacks it.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(metadataValue);
    QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("Titre"));
    QCOMPARE(metadata.value("xesam:artist").toStringList(), QStringList{"Artiste"});
    QCOMPARE(metadata.value("xesam:album").toString(), QStringLiteral("Album"));
    QCOMPARE(metadata.value("mpris:length").toLongLong(), 30'000'000LL);
    QCOMPARE(metadata.value("mpris:artUrl").toString(), QStringLiteral("http://127.0.0.1/cover.jpg"));
    // Compared with the service's own mapping from id to object path, so the test does not fix how
    // that path is spelled.
    QCOMPARE(qdbus_cast<QDBusObjectPath>(metadata.value("mpris:trackid")), MprisService::trackPath("deezer:42"));
    QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2.Player", "Volume").toDouble(), 0.7);
}

// Each capability the player advertises holds of it: playing, pausing and skipping need a track,
// seeking a shown one of known length.
void MprisServiceTest::capabilitiesFollowThePlayer_data()
{
    QTest::addColumn<bool>("hasTrack");
    QTest::addColumn<double>("shownLength"); // < 0: nothing shown
    QTest::addColumn<bool>("canPlay");
    QTest::addColumn<bool>("canSeek");
    QTest::newRow("a shown track") << true << 30.0 << true << true;
    QTest::newRow("a shown track of unknown length") << true << 0.0 << true << false;
    // -1 leaves the source with nothing shown while it still has a track: play, pause and skip
    // stay offered, but seeking is not.
    QTest::newRow("a track the controls do not show") << true << -1.0 << true << false;
    QTest::newRow("no track") << false << -1.0 << false << false;
}

void MprisServiceTest::capabilitiesFollowThePlayer()
{
    QFETCH(bool, hasTrack);
    QFETCH(double, shownLength);
    QFETCH(bool, canPlay);
    QFETCH(bool, canSeek);
    ScriptedSource source;
    source.playerHasTrack = hasTrack;
    // Zero passes this check, so the row of unknown length shows a track whose length is 0, unlike
    // the negative rows, which show none.
    if (shownLength >= 0) {
        source.shownTrack = demoTrack();
        source.shownTrack->length = shownLength;
    }
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    const QString name = service.serviceName();
    for (const char *property : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious"})
        QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2.Player", property).toBool(), canPlay);
    QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2.Player", "CanSeek").toBool(), canSeek);
    // Expected in every row, even with no track at all.
    QCOMPARE(dbusProperty(name, "org.mpris.MediaPlayer2.Player", "CanControl").toBool(), true);

    // A relative seek where seeking is not offered does nothing.
    QVERIFY(call(name, QStringLiteral("Seek"), {qlonglong(5'000'000)}));
    // 5'000'000 microseconds reach the player as 5 seconds. Where seeking is not offered the call
    // above is still answered without error, and the closing Stop shows that no seek is merely
    // late.
    QCOMPARE(commandsSoFar(name, source), canSeek ? QStringList{"seek by 5"} : QStringList{});
}

// The steps build on each other: each starts from the state the previous one left in the source,
// and from an emptied collector, so that a size of 1 means the message of this step.
void MprisServiceTest::changesAreAnnounced()
{
    ScriptedSource source;
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    SignalCollector collector;
    QDBusConnection client = clientBus();
    const QString path = QString::fromLatin1(MprisService::objectPath);
    // Both subscriptions come before the first change, since a signal sent earlier would not be
    // delivered to this client.
    QVERIFY(client.connect(service.serviceName(), path, QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), &collector, SLOT(take(QDBusMessage))));
    QVERIFY(client.connect(service.serviceName(), path, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                           QStringLiteral("Seeked"), &collector, SLOT(take(QDBusMessage))));

    // The source starts stopped with no track, so both status and metadata change here, and they
    // must come in one message.
    source.show(MprisSource::Status::playing, demoTrack());
    QTRY_COMPARE(collector.messages.size(), 1);
    QDBusMessage changed = collector.messages.takeFirst();
    QCOMPARE(changed.arguments().at(0).toString(), QStringLiteral("org.mpris.MediaPlayer2.Player"));
    // Argument 0 of PropertiesChanged names the interface, and argument 1 maps the changed
    // properties to their new values.
    const QVariantMap values = qdbus_cast<QVariantMap>(changed.arguments().at(1));
    QCOMPARE(values.value("PlaybackStatus").toString(), QStringLiteral("Playing"));
    QCOMPARE(qdbus_cast<QVariantMap>(values.value("Metadata")).value("xesam:title").toString(), QStringLiteral("Titre"));

    // Nothing changed: nothing is announced.
    source.show(MprisSource::Status::playing, demoTrack());
    // Only the status changed: only the status is announced.
    source.show(MprisSource::Status::paused, demoTrack());
    // Signals arrive in the order they were sent, so a message for the unchanged `show()` would
    // come ahead of this one and be the one read by the checks below.
    QTRY_COMPARE(collector.messages.size(), 1);
    const QVariantMap onlyStatus = qdbus_cast<QVariantMap>(collector.messages.takeFirst().arguments().at(1));
    QCOMPARE(onlyStatus.keys(), QStringList{"PlaybackStatus"});
    QCOMPARE(onlyStatus.value("PlaybackStatus").toString(), QStringLiteral("Paused"));

    // The volume moved in the application.
    source.shownVolume = 0.4;
    emit source.changed();
    QTRY_COMPARE(collector.messages.size(), 1);
    const QVariantMap onlyVolume = qdbus_cast<QVariantMap>(collector.messages.takeFirst().arguments().at(1));
    QCOMPARE(onlyVolume.keys(), QStringList{"Volume"});
    QCOMPARE(onlyVolume.value("Volume").toDouble(), 0.4);

    // The signal carries its own position, in seconds. 42.5 lies beyond the 30 seconds of the
    // shown track and is still expected unaltered, as 42'500'000 microseconds.
    emit source.seeked(42.5);
    QTRY_COMPARE(collector.messages.size(), 1);
    QCOMPARE(collector.messages.first().member(), QStringLiteral("Seeked"));
    // This message is only read, not taken, so the list has to be cleared before the next step
    // counts to 1.
    QCOMPARE(collector.messages.first().arguments().first().toLongLong(), 42'500'000LL);

    // Nothing shown: the track id says so, and the status is Stopped.
    collector.messages.clear();
    source.show(MprisSource::Status::stopped, std::nullopt);
    QTRY_COMPARE(collector.messages.size(), 1);
    const QVariantMap cleared = qdbus_cast<QVariantMap>(collector.messages.first().arguments().at(1));
    QCOMPARE(cleared.value("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    // Metadata inside the changed map is itself still marshalled, so it needs a cast of its own
    // before the track id can be read.
    QCOMPARE(qdbus_cast<QDBusObjectPath>(qdbus_cast<QVariantMap>(cleared.value("Metadata")).value("mpris:trackid")).path(),
             QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

void MprisServiceTest::commandsRunAfterTheCallReturned_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("command");
    QTest::newRow("PlayPause") << "PlayPause" << QVariantList{} << "playPause";
    QTest::newRow("Play") << "Play" << QVariantList{} << "play";
    QTest::newRow("Pause") << "Pause" << QVariantList{} << "pause";
    QTest::newRow("Stop") << "Stop" << QVariantList{} << "stop";
    QTest::newRow("Next") << "Next" << QVariantList{} << "next";
    QTest::newRow("Previous") << "Previous" << QVariantList{} << "previous";
    // MPRIS declares the offset as a 64-bit integer, hence `qlonglong`: a plain int would be sent
    // as another D-Bus type. 10'000'000 microseconds are 10 seconds.
    QTest::newRow("Seek forward") << "Seek" << QVariantList{qlonglong(10'000'000)} << "seek by 10";
    QTest::newRow("Seek back") << "Seek" << QVariantList{qlonglong(-2'500'000)} << "seek by -2.5";
}

// The track is shown for the Seek rows, as seeking is offered only with a known length. The list
// is polled because the reply can come before the command, and it is compared whole, so the one
// call must give exactly one command.
void MprisServiceTest::commandsRunAfterTheCallReturned()
{
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, command);
    ScriptedSource source;
    source.shownTrack = demoTrack();
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    QVERIFY(call(service.serviceName(), member, arguments));
    QTRY_COMPARE(source.commands, QStringList{command});
}

void MprisServiceTest::volumeWritesReachThePlayer_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("within range") << 0.25 << QStringList{"volume 0.25"};
    // Values outside 0 to 1 are brought to the nearest end instead of being refused: -0.5 arrives
    // as 0, and 1.7 in the next row as 1.
    QTest::newRow("negative is silence") << -0.5 << QStringList{"volume 0"};
    QTest::newRow("above the player's scale") << 1.7 << QStringList{"volume 1"};
}

void MprisServiceTest::volumeWritesReachThePlayer()
{
    QFETCH(double, written);
    QFETCH(QStringList, commands);
    ScriptedSource source;
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    QDBusMessage set = QDBusMessage::createMethodCall(service.serviceName(), QString::fromLatin1(MprisService::objectPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    // Set takes its value as a D-Bus variant, so the double is wrapped in a `QDBusVariant`; a bare
    // double would not match the method's signature.
    set << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume")
        << QVariant::fromValue(QDBusVariant(written));
    QDBusPendingCall pending = clientBus().asyncCall(set, 5000);
    QTRY_VERIFY(pending.isFinished());
    QVERIFY(!pending.isError());
    QTRY_COMPARE(source.commands, commands);
}

void MprisServiceTest::staleOrOutOfRangePositionsAreIgnored_data()
{
    QTest::addColumn<QString>("trackID");
    QTest::addColumn<qlonglong>("position");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("current track") << "deezer:42" << 12'500'000LL << QStringList{"position 12.5"};
    // The position is valid for the shown track, so only the differing track id can cause it to be
    // ignored.
    QTest::newRow("another track") << "deezer:41" << 12'500'000LL << QStringList{};
    QTest::newRow("negative") << "deezer:42" << -1LL << QStringList{};
    // 31 seconds against the 30 of `demoTrack()`.
    QTest::newRow("past the end") << "deezer:42" << 31'000'000LL << QStringList{};
}

void MprisServiceTest::staleOrOutOfRangePositionsAreIgnored()
{
    QFETCH(QString, trackID);
    QFETCH(qlonglong, position);
    QFETCH(QStringList, commands);
    ScriptedSource source;
    source.shownTrack = demoTrack();
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    // The call must succeed in every row: an ignored position is answered normally, not with an
    // error.
    QVERIFY(call(service.serviceName(), QStringLiteral("SetPosition"),
                 {QVariant::fromValue(MprisService::trackPath(trackID)), position}));
    QCOMPARE(commandsSoFar(service.serviceName(), source), commands);
}

// A separate connection holds the base name first, as another running player would, so the service
// has to register under a name of its own and still answer there.
void MprisServiceTest::takenNameFallsBackToAnInstanceName()
{
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other-player"));
    // Succeeds only if this connection really gets the name; otherwise the fallback would not be
    // put to the test.
    QVERIFY(other.registerService(QString::fromLatin1(MprisService::baseName)));
    ScriptedSource source;
    MprisService service(&source);
    QVERIFY(service.registerOnSessionBus());
    // The process id keeps the fallback names of several running instances apart.
    QCOMPARE(service.serviceName(),
             QStringLiteral("org.mpris.MediaPlayer2.orbel.instance%1").arg(QCoreApplication::applicationPid()));
    QCOMPARE(dbusProperty(service.serviceName(), "org.mpris.MediaPlayer2", "Identity").toString(), QStringLiteral("Orbel"));
    // Gives the base name back and then drops the named connection, which would otherwise stay
    // open for the rest of the process.
    other.unregisterService(QString::fromLatin1(MprisService::baseName));
    QDBusConnection::disconnectFromBus(QStringLiteral("other-player"));
}

QTEST_GUILESS_MAIN(MprisServiceTest)
#include "tst_MprisService.moc"
