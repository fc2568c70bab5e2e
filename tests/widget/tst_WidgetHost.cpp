// The host's side of the timeline: each entry shown at its date on an injected clock, a new
// timeline after the last entry or on the application's reload signal, answers to older requests
// dropped, and each placed widget's background kept; then the host program as a screen reader
// drives it, in the desktop's language, and as it ends through its own quit when the desktop or
// a terminal asks it to.

#include "HostKeyboard.h"
#include "WidgetFixtures.h"

#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetPlacements.h"
#include "common/ScreenReader.h"
#include "common/BuildPaths.h"
#include "common/SignalMask.h"
#include "playback/WidgetCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroSignal>

#include <csignal>

// A door a cover download waits at until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
signals:
    void opened();
};

// The widget's commands as the application hears them on the session bus.
class CommandEars : public QObject
{
    Q_OBJECT
public:
    QStringList heard;
    bool listen()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (WidgetCommand command : WidgetCommands::all()) {
            if (!bus.connect(QString(), QLatin1String(WidgetCommands::path), QLatin1String(WidgetCommands::interface),
                             WidgetCommands::caseName(command), this, SLOT(onCommand(QDBusMessage))))
                return false;
        }
        return true;
    }
private slots:
    void onCommand(const QDBusMessage &message) { heard.append(message.member()); }
};

class WidgetHostTest : public QObject
{
    Q_OBJECT

private slots:
    void entriesAtTheirDates();
    void stillTimelineWaitsForTheApp();
    void reloadSignal_data();
    void reloadSignal();
    void olderAnswerIsDropped();
    void onlyTheShownDiscIsKept();
    void endedApplicationLeavesTheHostStill();
    void trackLongOverLeavesTheHostStill_data();
    void trackLongOverLeavesTheHostStill();
    void backgroundPerPlacement();
    void quitSignalsEndTheProgram_data();
    void quitSignalsEndTheProgram();
    void screenReaderDrivesTheHostProgram_data();
    void screenReaderDrivesTheHostProgram();

private:
    std::unique_ptr<WidgetHost> makeHost(FakeSources &sources, const QString &placement = QStringLiteral("main"))
    {
        auto host = std::make_unique<WidgetHost>(sources.provider(), WidgetPlacements(m_dir.filePath("placements.json")),
                                                 placement);
        host->setClock([&sources] { return sources.now; });
        return host;
    }
    QTemporaryDir m_dir;
};

void WidgetHostTest::entriesAtTheirDates()
{
    FakeSources sources;
    sources.state = sampleSnapshot(true, 197, sources.now);   // 3 s left: 4 entries
    const double start = sources.now;
    auto host = makeHost(sources);
    QSignalSpy shown(host.get(), &WidgetHost::timelineShown);
    host->start();
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(host->timeline().entries.size(), 4);
    QCOMPARE(host->current().date, start);
    QCOMPARE(host->nextWake(), std::optional<double>(start + 1));

    sources.now = start + 1.2;
    host->showDueEntries();
    QCOMPARE(host->current().date, start + 1);
    QVERIFY(host->current().spins);
    QCOMPARE(host->nextWake(), std::optional<double>(start + 2));
    QCOMPARE(host->entryMap().value("elapsed").toDouble(), 198.0);

    // A late wake-up skips to the entry that is due, not the one after the last shown.
    sources.now = start + 2.9;
    host->showDueEntries();
    QCOMPARE(host->current().date, start + 2);
    QCOMPARE(host->requests(), 1);

    // The last entry of an `atEnd` timeline asks again.
    sources.now = start + 3;
    host->showDueEntries();
    QCOMPARE(host->current().date, start + 3);
    QCOMPARE(host->requests(), 2);
    QTRY_COMPARE(shown.size(), 2);
}

void WidgetHostTest::stillTimelineWaitsForTheApp()
{
    FakeSources sources;
    sources.state = sampleSnapshot(false);
    auto host = makeHost(sources);
    QSignalSpy shown(host.get(), &WidgetHost::timelineShown);
    host->start();
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(host->timeline().entries.size(), 1);
    QVERIFY(!host->nextWake());
    sources.now += 3600;
    host->showDueEntries();
    QCOMPARE(host->requests(), 1);
    QCOMPARE(host->entryMap().value("elapsed").toDouble(), 83.0);
    QVERIFY(!host->entryMap().value("turn").isValid());
}

void WidgetHostTest::reloadSignal_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("the app's reload") << "reload" << QVariantList{QStringLiteral("NowPlaying")} << true;
    QTest::newRow("another widget kind") << "reload" << QVariantList{QStringLiteral("Other")} << false;
    QTest::newRow("no kind") << "reload" << QVariantList{} << false;
    QTest::newRow("a command") << "toggle" << QVariantList{} << false;
}

void WidgetHostTest::reloadSignal()
{
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, reloads);
    FakeSources sources;
    auto host = makeHost(sources);
    QSignalSpy shown(host.get(), &WidgetHost::timelineShown);
    host->start();
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY(host->listen());

    sources.state = sampleSnapshot(false);
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(WidgetCommands::path),
                                                     QLatin1String(WidgetCommands::interface), member);
    signal.setArguments(arguments);
    QVERIFY(QDBusConnection::sessionBus().send(signal));
    if (reloads) {
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(host->entryMap().value("title").toString(), QStringLiteral("Nuit d'été"));
    } else {
        QTest::qWait(200);
        QCOMPARE(host->requests(), 1);
    }
}

void WidgetHostTest::olderAnswerIsDropped()
{
    FakeSources sources;
    Gate gate;
    // Only the first snapshot's cover is held, and the snapshot changes once the first reload has
    // read it and reached the gate: the store is read on the worker pool, late under load.
    const QString heldCover = QStringLiteral("https://example.com/first.jpg");
    bool atGate = false;
    auto provider = sources.provider();
    provider->setCoverFetch([&](std::optional<QString> cover, int) -> QCoro::Task<QImage> {
        if (cover == heldCover) {
            atGate = true;
            co_await qCoro(&gate, &Gate::opened);
        }
        co_return QImage();
    });
    WidgetHost host(provider, WidgetPlacements(m_dir.filePath("older.json")), QStringLiteral("main"));
    host.setClock([&sources] { return sources.now; });
    QSignalSpy shown(&host, &WidgetHost::timelineShown);

    NowPlaying first = sampleSnapshot(false);
    first.title = QStringLiteral("first");
    first.cover = heldCover;
    sources.state = first;
    host.reload();
    QTRY_VERIFY(atGate);
    NowPlaying second = sampleSnapshot(false);
    second.title = QStringLiteral("second");
    sources.state = second;
    host.reload();
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(host.entryMap().value("title").toString(), QStringLiteral("second"));
    emit gate.opened();
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(host.entryMap().value("title").toString(), QStringLiteral("second"));
}

// The application publishes again while the host is still reading (a Deezer track's cover arrives
// after its first publication): requests are overtaken hundreds of times, and the pictures held
// are still those of the disc shown, whatever sizes the views drew it at.
void WidgetHostTest::onlyTheShownDiscIsKept()
{
    FakeSources sources;
    sources.state = sampleSnapshot(false);
    sources.cover = QImage(64, 64, QImage::Format_RGB32);
    WidgetImages images;
    WidgetHost host(sources.provider(), WidgetPlacements(m_dir.filePath("kept.json")), QStringLiteral("main"), &images);
    host.setClock([&sources] { return sources.now; });
    QSignalSpy shown(&host, &WidgetHost::timelineShown);
    const auto drawFace = [&](double side) {
        const QString face = host.entryMap().value("face").toString().section(u'/', 3);
        QVERIFY(!images.requestImage(face + QStringLiteral("/%1/1").arg(side), nullptr, {}).isNull());
    };
    host.start();
    for (int round = 1; round <= 300; ++round) {
        host.reload();
        host.reload();   // overtakes the one before
        QTRY_COMPARE(shown.size(), round);
        drawFace(120);
        drawFace(180);
    }
    QCOMPARE(host.requests(), 601);   // with the first, which the first round overtook
    const QString shownKey = host.entryMap().value("face").toString().section(u'/', 4);
    QCOMPARE(images.heldKeys(), QStringList{shownKey});
    QCOMPARE(images.facesHeld(), 2);
}

// The application is killed while it plays: within a second the host reads the track as paused,
// and then sets no timer and asks for nothing until the application publishes again.
void WidgetHostTest::endedApplicationLeavesTheHostStill()
{
    FakeSources sources;
    NowPlaying state = sampleSnapshot(true, 100, sources.now);
    state.writer = NowPlayingWriter{QStringLiteral("boot"), 4242, 99};
    sources.state = state;
    auto host = makeHost(sources);
    QSignalSpy shown(host.get(), &WidgetHost::timelineShown);
    host->start();
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(host->timeline().entries.size(), 101);

    sources.writerRunning = false;
    sources.now += 1;
    host->showDueEntries();   // the next entry is due: it finds the application gone
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(host->requests(), 2);
    QCOMPARE(host->timeline().entries.size(), 1);
    QVERIFY(!host->entryMap().value("playing").toBool());
    QCOMPARE(host->entryMap().value("elapsed").toDouble(), 101.0);
    QVERIFY(!host->entryMap().value("turn").isValid());
    QVERIFY(!host->nextWake());

    // Long past the track's end: still nothing to do.
    sources.now += 3600;
    host->showDueEntries();
    QTest::qWait(50);
    QCOMPARE(host->requests(), 2);
    QVERIFY(!host->nextWake());
}

void WidgetHostTest::trackLongOverLeavesTheHostStill_data()
{
    QTest::addColumn<bool>("namesItsWriter");
    QTest::addColumn<double>("pastTheEnd");   // seconds the track has been over when the host starts
    QTest::addColumn<int>("requests");        // the timelines asked for until it is still
    QTest::newRow("no writer, over 70 s ago") << false << 70.0 << 1;
    QTest::newRow("no writer, ends in 2 s") << false << -2.0 << 2;
    QTest::newRow("its application runs, over 70 s ago") << true << 70.0 << 1;
    // Asked again each second while the next track may still come, then never.
    QTest::newRow("its application runs, over 2 s ago") << true << 2.0 << 5;
}

// A playing snapshot whose track is over and that nothing replaces (stored by an earlier build, or
// by an application that no longer publishes): the host shows it paused at its end, then sets no
// timer and asks for nothing, however long it runs.
void WidgetHostTest::trackLongOverLeavesTheHostStill()
{
    QFETCH(bool, namesItsWriter);
    QFETCH(double, pastTheEnd);
    QFETCH(int, requests);
    FakeSources sources;
    NowPlaying state = sampleSnapshot(true, 0, sources.now - 200 - pastTheEnd);
    if (namesItsWriter)
        state.writer = NowPlayingWriter{QStringLiteral("boot"), 4242, 99};
    sources.state = state;
    auto host = makeHost(sources);
    QSignalSpy shown(host.get(), &WidgetHost::timelineShown);
    host->start();
    QTRY_COMPARE(shown.size(), 1);
    // The host's timer, run on the fake clock: each wake at its time, each answer awaited.
    for (int wake = 0; wake < 30 && host->nextWake(); ++wake) {
        sources.now = *host->nextWake();
        host->showDueEntries();
        QTRY_COMPARE(shown.size(), host->requests());
    }
    QCOMPARE(host->requests(), requests);
    QVERIFY(!host->nextWake());
    QCOMPARE(host->timeline().entries.size(), 1);
    QVERIFY(!host->entryMap().value("playing").toBool());
    QCOMPARE(host->entryMap().value("elapsed").toDouble(), 200.0);
    QVERIFY(!host->entryMap().value("turn").isValid());

    sources.now += 3600;
    host->showDueEntries();
    QTest::qWait(50);
    QCOMPARE(host->requests(), requests);
    QVERIFY(!host->nextWake());
}

void WidgetHostTest::backgroundPerPlacement()
{
    const QString file = m_dir.filePath(QStringLiteral("styles.json"));
    FakeSources sources;
    {
        WidgetHost desk(sources.provider(), WidgetPlacements(file), QStringLiteral("desk"));
        QSignalSpy shown(&desk, &WidgetHost::timelineShown);
        desk.setBackground(QStringLiteral("dark"));
        desk.setFamily(QStringLiteral("medium"));
        desk.setBackground(QStringLiteral("Sombre"));   // not a background: nothing changes
        QTRY_VERIFY(shown.size() >= 1);
        QCOMPARE(desk.entryMap().value("background").toString(), QStringLiteral("dark"));
    }
    const WidgetPlacements placements(file);
    QVERIFY(placements.style(QStringLiteral("desk")).background == WidgetBackground::dark);
    QVERIFY(placements.family(QStringLiteral("desk")) == WidgetFamily::medium);
    QVERIFY(placements.style(QStringLiteral("other")).background == WidgetBackground::automatic);
    QVERIFY(placements.family(QStringLiteral("other")) == WidgetFamily::small);

    // A stored value that is not one of the three reads as a new widget's.
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(R"({"desk": {"background": "sepia", "family": "huge"}})");
    out.close();
    QVERIFY(placements.style(QStringLiteral("desk")).background == WidgetBackground::automatic);
    QVERIFY(placements.family(QStringLiteral("desk")) == WidgetFamily::small);
}

void WidgetHostTest::quitSignalsEndTheProgram_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("underNohup");
    QTest::newRow("SIGTERM (a logout, kill)") << int(SIGTERM) << false;
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << false;
    QTest::newRow("SIGHUP (the terminal closes)") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP under nohup, then SIGTERM") << int(SIGHUP) << true;
}

// Exit status 0, as after its own quit. A signal that was ignored when the program started stays
// ignored.
void WidgetHostTest::quitSignalsEndTheProgram()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, underNohup);
    QTemporaryDir folders;
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folders.filePath(QStringLiteral("cache")));
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString program = BuildPaths::buildDir() + QStringLiteral("/bin/orbel-widget-host");
    if (underNohup)
        host.start(QStringLiteral("nohup"), {program});
    else
        host.start(program, {});
    QVERIFY(host.waitForStarted(10000));
    const qint64 pid = host.processId();
    // The program is ready for the signal once it catches SIGTERM.
    QTRY_VERIFY_WITH_TIMEOUT(inMask(signalMask(pid, "SigCgt"), SIGTERM) || host.state() != QProcess::Running, 15000);
    QCOMPARE(host.state(), QProcess::Running);

    QCOMPARE(inMask(signalMask(pid, "SigIgn"), signalNumber), underNohup);
    QCOMPARE(::kill(pid_t(pid), signalNumber), 0);
    if (underNohup) {
        QVERIFY(!host.waitForFinished(500));
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    }
    QVERIFY(host.waitForFinished(10000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
}

void WidgetHostTest::screenReaderDrivesTheHostProgram_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("menu");       // "Fond", its three choices, then "Fermer"
    QTest::addColumn<QString>("nothing");        // the title while nothing plays
    QTest::addColumn<QStringList>("controls");   // play / pause, next, shuffle, repeat
    QTest::newRow("French desktop, the Menu key")
        << "fr_FR.UTF-8" << "Menu" << "En cours"
        << QStringList{"Fond", "Comme le système", "Clair", "Sombre", "Fermer"} << "Rien en lecture"
        << QStringList{"Lecture / pause", "Titre suivant", "Lecture aléatoire", "Répéter le morceau"};
    QTest::newRow("English desktop, Shift+F10")
        << "en_US.UTF-8" << "Shift+F10" << "Now Playing"
        << QStringList{"Background", "Match System", "Light", "Dark", "Close"} << "Nothing playing"
        << QStringList{"Play / pause", "Next track", "Shuffle", "Repeat track"};
}

// The host program as a screen reader drives it over AT-SPI: its buttons' presses send their
// commands to the application, shuffle and repeat read as check boxes in the snapshot's state, and
// its menu opens from the keyboard, and its entries act on a press. What it shows and names, the
// widget's texts and its controls as much as the window's title and the menu, is in the desktop's
// language.
void WidgetHostTest::screenReaderDrivesTheHostProgram()
{
    QFETCH(QString, locale);
    QFETCH(QString, menuKey);
    QFETCH(QString, title);
    QFETCH(QStringList, menu);
    QFETCH(QString, nothing);
    QFETCH(QStringList, controls);
    const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QVERIFY(!bus.isEmpty());
    CommandEars ears;
    QVERIFY(ears.listen());

    // Nothing stored yet.
    QTemporaryDir home;
    const QString storeFolder = home.filePath(QStringLiteral("config/") + QLatin1String(NowPlaying::suite));
    QVERIFY(QDir().mkpath(storeFolder));

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LANGUAGE"), locale.section(u'.', 0, 0));
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(BuildPaths::buildDir() + QStringLiteral("/bin/orbel-widget-host"),
               {QStringLiteral("--placement"), QStringLiteral("desk"), QStringLiteral("--size"), QStringLiteral("large")});
    QVERIFY(host.waitForStarted(10000));
    const auto stop = qScopeGuard([&host] {
        host.kill();
        host.waitForFinished(5000);
    });
    // The tree fills once the window shows the snapshot: each step is tried for a while.
    const ScreenReader reader(bus, QStringLiteral("orbel-widget-host"));
    QString error;
    const auto press = [&](const QString &name, const QString &role, const QString &action = QStringLiteral("Press")) {
        return reader.act(name, role, action);
    };
    const auto shows = [&](const QString &name) { return reader.missing({name}).isEmpty(); };
    const auto checked = [&](const QString &name) -> std::optional<bool> {
        const std::optional<AtspiDetails> details = reader.read(name, QStringLiteral("check box"));
        return details ? std::optional<bool>(details->checked) : std::nullopt;
    };
    const auto heard = [&](const QStringList &commands) {
        return reader.retried([&] { return ears.heard == commands; }, QStringLiteral("heard ") + commands.join(u' '));
    };

    QVERIFY(shows(title));
    QVERIFY(shows(nothing));

    // A paused track with shuffle on, as the application stores it, then its reload signal.
    NowPlaying state = sampleSnapshot(false);
    state.cover.reset();
    state.shuffle = true;
    QFile store(storeFolder + QStringLiteral("/defaults.json"));
    QVERIFY(store.open(QIODevice::WriteOnly));
    store.write(QJsonDocument(QJsonObject{{QLatin1String(NowPlaying::key), *NowPlaying::encodeText(state)}}).toJson());
    store.close();
    QDBusMessage reload = QDBusMessage::createSignal(QLatin1String(WidgetCommands::path),
                                                     QLatin1String(WidgetCommands::interface), QStringLiteral("reload"));
    reload.setArguments({QStringLiteral("NowPlaying")});
    QVERIFY(QDBusConnection::sessionBus().send(reload));
    QVERIFY(shows(state.title));

    const QString &playPause = controls.at(0);
    const QString &next = controls.at(1);
    const QString &shuffle = controls.at(2);
    const QString &repeat = controls.at(3);
    QVERIFY(press(playPause, QStringLiteral("push button")));
    QVERIFY(heard({"toggle"}));
    QVERIFY(press(next, QStringLiteral("push button")));
    QVERIFY(heard({"toggle", "next"}));
    QCOMPARE(checked(shuffle), std::optional<bool>(true));
    QCOMPARE(checked(repeat), std::optional<bool>(false));
    QVERIFY(press(shuffle, QStringLiteral("check box"), QStringLiteral("Toggle")));
    QVERIFY(heard({"toggle", "next", "shuffle"}));
    QVERIFY(press(repeat, QStringLiteral("check box")));
    QVERIFY(heard({"toggle", "next", "shuffle", "repeatOne"}));
    // The widget shows what the application stores, not what was pressed.
    QCOMPARE(checked(shuffle), std::optional<bool>(true));

    // The menu, from the keyboard: its choices in the desktop's language; the dark one is kept.
    QVERIFY2(typeIntoWindowOf(host.processId(), menuKey, &error), qPrintable(error));
    for (const QString &name : menu)
        QVERIFY2(shows(name), qPrintable(name));
    QVERIFY(press(menu.at(3), QStringLiteral("menu item")));
    const WidgetPlacements placements(home.filePath(QStringLiteral("config/Orbel/widget-host.json")));
    QTRY_VERIFY(placements.style(QStringLiteral("desk")).background == WidgetBackground::dark);

    // Its last entry closes the host.
    QVERIFY2(typeIntoWindowOf(host.processId(), menuKey, &error), qPrintable(error));
    QVERIFY(press(menu.at(4), QStringLiteral("menu item")));
    QVERIFY(host.waitForFinished(10000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    QCOMPARE(ears.heard.size(), 4);
}

QTEST_GUILESS_MAIN(WidgetHostTest)
#include "tst_WidgetHost.moc"
