// The host's side of the timeline: each entry shown at its date on an injected clock, a new
// timeline after the last entry or on the application's reload signal, answers to older requests
// dropped, and each placed widget's background kept.

#include "WidgetFixtures.h"

#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetPlacements.h"
#include "playback/WidgetCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroSignal>

// A door a cover download waits at until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
signals:
    void opened();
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

QTEST_GUILESS_MAIN(WidgetHostTest)
#include "tst_WidgetHost.moc"
