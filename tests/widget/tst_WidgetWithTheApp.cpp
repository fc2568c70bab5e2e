// The widget beside the real application against orbel-standin, on the application's session
// bus and reading its app-group store: a track the app starts reaches the widget through the
// reload signal, the widget's own buttons drive the app's player, a quit leaves it paused, and an
// app killed while it plays leaves the widget paused and the host program idle.

#include "common/AppFixture.h"

#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetPlacements.h"
#include "common/BuildPaths.h"
#include "playback/NowPlaying.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

#include <csignal>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(OrbelWidgetPlugin)

namespace {

QQuickItem *visibleNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = visibleNamed(child, name))
            return found;
    }
    return nullptr;
}

// The processor time a process has used so far, all its threads, in seconds.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 (user and system time, in clock ticks) are the 12th and 13th after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

class WidgetWithTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    WidgetWithTheAppTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"deezer"}}})
    {
    }

private slots:
    void buttonsDriveThePlayerAndChangesComeBack();
    void killedAppLeavesTheHostStill();
};

void WidgetWithTheAppTest::buttonsDriveThePlayerAndChangesComeBack()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));

    // This process is the widget host of the app's session: its bus and its app-group store.
    const QString bus = app.busAddress(10000);
    QVERIFY(!bus.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    qputenv("XDG_CONFIG_HOME", app.configFolder().toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.orbel")),
        10000);

    QTemporaryDir dir;
    auto *images = new WidgetImages;
    WidgetPlacements placements(dir.filePath(QStringLiteral("placements.json")));
    placements.setFamily(QStringLiteral("main"), WidgetFamily::large);
    WidgetHost host(std::make_shared<Provider>(), placements, QStringLiteral("main"), images);
    QQmlApplicationEngine engine;
    engine.addImageProvider(QLatin1String(WidgetImages::providerId), images);
    engine.setInitialProperties({{QStringLiteral("host"), QVariant::fromValue(&host)}});
    engine.load(QUrl(QStringLiteral("qrc:/OrbelWidget/WidgetWindow.qml")));
    QVERIFY(!engine.rootObjects().isEmpty());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(host.listen());
    host.start();
    const auto entry = [&host](const char *key) { return host.entryMap().value(QLatin1String(key)); };
    QTRY_VERIFY_WITH_TIMEOUT(host.requests() >= 1 && !entry("hasState").toBool(), 10000);

    // The app starts the first liked song: the widget hears of it through the reload signal.
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));
    QTRY_VERIFY_WITH_TIMEOUT(entry("hasState").toBool(), 60000);
    const QString first = entry("title").toString();
    QVERIFY(!first.isEmpty());

    const auto press = [&](const char *name) {
        QQuickItem *button = visibleNamed(window->contentItem(), QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    };
    // The widget's next button moves the app on; the new track comes back to the widget.
    press("nextButton");
    QTRY_VERIFY_WITH_TIMEOUT(entry("title").toString() != first, 60000);
    const QString second = entry("title").toString();

    // Shuffle flips in the app and comes back lit.
    const bool shuffled = entry("shuffle").toBool();
    press("shuffleButton");
    QTRY_COMPARE_WITH_TIMEOUT(entry("shuffle").toBool(), !shuffled, 60000);

    QCOMPARE(entry("title").toString(), second);

    // The app quits while the track plays: the widget is left with it paused.
    QTRY_VERIFY_WITH_TIMEOUT(entry("playing").toBool(), 60000);
    app.send("quit");
    QTRY_VERIFY_WITH_TIMEOUT(!entry("playing").toBool(), 60000);
    QCOMPARE(entry("title").toString(), second);
}

// The app is killed (SIGKILL) while it plays, so it cannot store the track paused: the widget
// reads it as paused within a few seconds, and the host program then uses no processor time.
void WidgetWithTheAppTest::killedAppLeavesTheHostStill()
{
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", "fr"}});
    QVERIFY(app.started());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.stderrText().constData());
    const QString bus = app.busAddress(10000);
    QVERIFY(!bus.isEmpty());
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));

    // The app's store says it plays, and names the app's process.
    qputenv("XDG_CONFIG_HOME", app.configFolder().toUtf8());
    std::optional<NowPlaying> stored;
    QTRY_VERIFY_WITH_TIMEOUT((stored = NowPlaying::load()) && stored->playing && stored->writer, 60000);
    const qint64 appPid = stored->writer->pid;

    // The host program on the app's session, and a host in this process to look into.
    QTemporaryDir cache;
    QProcess hostProgram;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), app.configFolder());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    hostProgram.setProcessEnvironment(environment);
    hostProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hostProgram.start(BuildPaths::buildDir() + QStringLiteral("/bin/orbel-widget-host"),
                      {QStringLiteral("--placement"), QStringLiteral("test"), QStringLiteral("--size"), QStringLiteral("large")});
    QVERIFY(hostProgram.waitForStarted(10000));
    QTemporaryDir dir;
    WidgetHost host(std::make_shared<Provider>(), WidgetPlacements(dir.filePath(QStringLiteral("placements.json"))),
                    QStringLiteral("main"));
    host.start();
    QTRY_VERIFY_WITH_TIMEOUT(host.entryMap().value("playing").toBool(), 20000);

    // Shown while the track plays: the record turns, and that costs the host something.
    QTest::qWait(2000);
    const double playingFrom = processorSeconds(hostProgram.processId());
    QTest::qWait(3000);
    const double whilePlaying = processorSeconds(hostProgram.processId()) - playingFrom;

    QCOMPARE(::kill(pid_t(appPid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!host.entryMap().value("playing").toBool(), 5000);
    QVERIFY(!host.nextWake());

    // The host program has done the same; from then on it sleeps.
    QTest::qWait(2000);
    QCOMPARE(hostProgram.state(), QProcess::Running);
    const double stillFrom = processorSeconds(hostProgram.processId());
    QTest::qWait(5000);
    const double afterwards = processorSeconds(hostProgram.processId()) - stillFrom;
    qInfo("host program: %.2f s of processor in 3 s while playing, %.2f s in 5 s after the app was killed",
          whilePlaying, afterwards);
    QVERIFY2(afterwards <= 0.05, qPrintable(QStringLiteral("%1 s of processor in 5 s").arg(afterwards)));
    hostProgram.kill();
    hostProgram.waitForFinished(5000);
}

QTEST_MAIN(WidgetWithTheAppTest)
#include "tst_WidgetWithTheApp.moc"
