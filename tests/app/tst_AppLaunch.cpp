// Starts the real application against orbel-standin on its fixed ports and follows what the
// window shows, through the app's automation channel.
#include "common/AppFixture.h"

#include "common/BuildPaths.h"
#include "common/Screenshots.h"

#include "core/Config.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include <signal.h>

namespace {

// The process id of the Secret Service on the bus at `address` (0: none there).
uint keyringPid(const QString &address)
{
    if (address.isEmpty())
        return 0;
    uint pid = 0;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("keyring-owner"));
        const QDBusReply<uint> reply = bus.interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        pid = reply.isValid() ? reply.value() : 0;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-owner"));
    return pid;
}

// The process id of the Secret Service on a run's bus (0: none there).
uint keyringPid(AppRun &app)
{
    return keyringPid(app.busAddress(5000));
}

// A variable of a running process's environment (empty when it has none).
QByteArray environmentOf(qint64 pid, const QByteArray &name)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &entry : environ.readAll().split('\0')) {
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    }
    return {};
}

// The keyring does not depend on how the window is drawn: the hardware copy of this program
// leaves these cases to the software one.
bool underHardwareCopy()
{
    return qgetenv("ORBEL_RENDERER") == "hardware";
}

// Clicks the offline view's retry button once it takes clicks again (it is disabled while the
// failed sign-in ends); whether the click landed.
bool clickRetry(AppRun &app)
{
    QByteArray clicked;
    for (int attempt = 0; attempt < 20 && clicked != "clicked"; ++attempt) {
        app.send("click retryButton");
        clicked = app.waitFor("click", 5000);
        if (clicked != "clicked")
            QTest::qWait(250);
    }
    return clicked == "clicked";
}

} // namespace

class AppLaunchTest : public AppFixture
{
    Q_OBJECT

private slots:
    void startsThroughLaunchViewIntoSessionContent();
    void offlineViewRetriesUntilTheServerAnswers();
    void splashShowsItsVideo_data();
    void splashShowsItsVideo();
    void refusedKeyringIsNamedAndRetryAsksAgain_data();
    void refusedKeyringIsNamedAndRetryAsksAgain();
    void refusedRefreshSignsOutWhateverTheKeyringKeeps();
    void runScriptBringsAKeyringWhereThereIsNone();
    void runScriptSession_data();
    void runScriptSession();
    void screenshots_data();
    void screenshots();
};

void AppLaunchTest::startsThroughLaunchViewIntoSessionContent()
{
    // The sign-in outlasts the splash, so the launch view covers the rest of it.
    standin().fault("backend", "POST", "/api/device/session", 0, {}, 5000, 1);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QVERIFY(app.started());
    QVERIFY(!app.waitFor("first-frame", 60000).isEmpty());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.stderrText().constData());

    const QList<QByteArray> views = app.views();
    QCOMPARE(views.first(), QByteArray("splash"));
    QVERIFY2(views.contains("launch"), views.join(' ').constData());
    QVERIFY(views.indexOf("launch") < views.indexOf("main"));
    QVERIFY2(!views.contains("offline"), views.join(' ').constData());
}

void AppLaunchTest::offlineViewRetriesUntilTheServerAnswers()
{
    standin().fault("backend", "POST", "/api/device/session", 500);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QVERIFY(app.reaches("offline"));

    // A retry while the route still fails leaves the offline view in place.
    app.send("click retryButton");
    QCOMPARE(app.waitFor("click", 5000), QByteArray("clicked"));
    QTest::qWait(1500);
    QCOMPARE(app.views().last(), QByteArray("offline"));

    standin().clearFaults();
    QVERIFY(clickRetry(app));
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.lines().join(" | ").constData());
    // The launch view does not come back for a retry.
    const QList<QByteArray> views = app.views();
    QVERIFY(views.lastIndexOf("launch") < views.indexOf("offline"));
}

void AppLaunchTest::splashShowsItsVideo_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::newRow("software") << "software";
    QTest::newRow("hardware") << "hardware";
}

// The splash's video draws its frames under either renderer: its ring and name show on the splash
// background, and its own background meets the window's without a seam.
void AppLaunchTest::splashShowsItsVideo()
{
    QFETCH(QString, renderer);
    standin().fault("backend", "POST", "/api/device/session", 0, {}, 8000, 1);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}},
               {QStringLiteral("ORBEL_RENDERER=") + renderer, QStringLiteral("ORBEL_COLOR_SCHEME=light")});
    QVERIFY(app.started());
    QVERIFY(!app.waitFor("first-frame", 60000).isEmpty());
    app.send("renderer");
    QVERIFY(app.waitFor("renderer", 10000).startsWith("renderer " + renderer.toUtf8()));

    const QColor background(0xE0, 0xE2, 0xE4);
    const QString file = QDir(screenshotFolder()).filePath(QStringLiteral("splash-%1.png").arg(renderer));
    int ink = 0;
    QColor corner;
    const QImage last = app.grabUntil(file, [&](const QImage &grabbed) {
        const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
        ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ink += std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                                 std::abs(c.blue() - background.blue())}) > 100;
            }
        }
        corner = image.pixelColor(4, 4);
        return ink >= 400 || app.views().contains("launch");
    }, 60, 100);
    QVERIFY(!last.isNull());
    QVERIFY2(ink >= 400, qPrintable(QStringLiteral("no video frame showed under the %1 renderer (%2)").arg(renderer, file)));
    QVERIFY2(std::abs(corner.red() - background.red()) <= 4 && std::abs(corner.green() - background.green()) <= 4
                 && std::abs(corner.blue() - background.blue()) <= 4,
             qPrintable(QStringLiteral("the video's background is %1, the splash's #e0e2e4").arg(corner.name())));
}

void AppLaunchTest::refusedKeyringIsNamedAndRetryAsksAgain_data()
{
    QTest::addColumn<QString>("keyring");
    QTest::newRow("no Secret Service at all") << "none";
    QTest::newRow("a keyring without a default collection") << "nodefault";
}

// A keyring that will not keep this computer's secret is not a network failure: the offline view
// says what happened, no secret is sent (it could not be kept), and "Réessayer" asks the keyring
// again, which succeeds once one that can keep it is there: one started where there was none, or
// one that replaced the keyring that refused (whose encryption session then names nothing).
void AppLaunchTest::refusedKeyringIsNamedAndRetryAsksAgain()
{
    QFETCH(QString, keyring);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", "fr"}},
               {QStringLiteral("ORBEL_TEST_KEYRING=") + keyring});
    QVERIFY(app.reaches("offline"));
    QCOMPARE(app.text("offlineTitle"), QStringLiteral("Le trousseau de clés a refusé l'accès à Orbel."));
    QCOMPARE(app.text("offlineDetail"), QStringLiteral("Sans lui, Orbel ne peut pas garder ta session ouverte."));
    const auto signIns = [&] {
        int count = 0;
        for (const RecordedRequest &request : standin().requests(QStringLiteral("backend")))
            count += request.path() == "/api/device/session" ? 1 : 0;
        return count;
    };
    QCOMPARE(signIns(), 0);
    const auto retry = [&] { return clickRetry(app); };

    const QString address = app.busAddress(5000);
    QVERIFY(!address.isEmpty());
    if (keyring == QLatin1String("nodefault")) {
        // Asked again, the same keyring refuses again.
        QVERIFY(retry());
        QVERIFY(app.waitValue("retryButton", "enabled", "true"));
        QCOMPARE(app.text("offlineTitle"), QStringLiteral("Le trousseau de clés a refusé l'accès à Orbel."));
        QCOMPARE(signIns(), 0);
        // The user stops it for one that can keep secrets.
        const uint pid = keyringPid(app);
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(keyringPid(app), 0u, 15000);
    }

    // A keyring comes up on the session's bus (the user started one): the retry signs in.
    QTemporaryDir keyringHome;
    QProcess daemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("HOME"), keyringHome.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), keyringHome.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), keyringHome.path());
    daemon.setProcessEnvironment(env);
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    QVERIFY(daemon.waitForStarted(5000));
    daemon.write("orbel-test");
    daemon.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(keyringPid(app) == uint(daemon.processId()), 10000);

    QVERIFY(retry());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.lines().join(" | ").constData());
    QCOMPARE(signIns(), 1);
    daemon.terminate();
    daemon.waitForFinished(3000);
}

// The service refuses to refresh the session while the keyring has gone away and cannot forget
// it: the app signs out all the same (the offline view and its retry), where it used to keep the
// main window with every call failing.
void AppLaunchTest::refusedRefreshSignsOutWhateverTheKeyringKeeps()
{
    if (underHardwareCopy())
        QSKIP("the software copy covers it");
    // Every session needs a refresh at once, and the refusal takes a while to come back.
    standin().setSettings(QJsonObject{{"accessTokenLifetime", 30}});
    standin().fault("hosted", "POST", "/auth/v1/token", 400,
                    R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Refresh Token Not Found"})",
                    6000);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", "fr"}},
               {QStringLiteral("ORBEL_TEST_KEYRING=stoppable"), QStringLiteral("ORBEL_DEBUG=1")});
    QVERIFY(app.started());
    const auto refreshes = [&] {
        int count = 0;
        for (const RecordedRequest &request : standin().requests(QStringLiteral("hosted")))
            count += request.path() == "/auth/v1/token" ? 1 : 0;
        return count;
    };
    QTRY_VERIFY_WITH_TIMEOUT(refreshes() > 0, 60000);
    const uint pid = keyringPid(app);
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(keyringPid(app), 0u, 15000);

    QVERIFY(app.reaches("offline", 30000));
    QCOMPARE(app.text("offlineTitle"), QStringLiteral("Orbel n'arrive pas à joindre ses serveurs."));
    QVERIFY2(app.views().contains("main"), app.views().join(' ').constData());
    const QByteArray log = app.stderrText();
    QVERIFY2(log.contains("the keychain kept it"), log.constData());
}

// scripts/run on a session bus without a keyring: the app signs in, kept by a private keyring
// that goes with the run, and says so.
void AppLaunchTest::runScriptBringsAKeyringWhereThereIsNone()
{
    if (underHardwareCopy())
        QSKIP("the software copy covers it");
    QString folder;
    {
        AppRun app(standin(), QJsonObject{{"onboardingFinished", true}}, {QStringLiteral("ORBEL_TEST_KEYRING=run")});
        QVERIFY(app.reaches("main"));
        const QByteArray log = app.stderrText();
        QVERIFY2(log.contains("a private keyring keeps Orbel's session for this run"), log.constData());
        // The app and its keyring run on a private bus of their own: the session's bus (the
        // user's, for scripts/run) is given no keyring.
        const QString own = QString::fromUtf8(environmentOf(app.pid(), "DBUS_SESSION_BUS_ADDRESS"));
        QVERIFY(!own.isEmpty());
        QVERIFY(own != app.busAddress(5000));
        QCOMPARE(keyringPid(app), 0u);
        // Where that keyring keeps its items, from its own environment.
        const uint pid = keyringPid(own);
        QVERIFY(pid > 0);
        folder = QFile::decodeName(environmentOf(pid, "XDG_DATA_HOME"));
        QVERIFY(QFileInfo::exists(folder));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder), 10000);
}

void AppLaunchTest::runScriptSession_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<bool>("onTheSessionBus");
    QTest::newRow("no session bus")
        << "nobus" << QStringList{"no D-Bus session bus answers", "a private keyring keeps Orbel's session"} << false;
    QTest::newRow("a bus without a keyring")
        << "nokeyring"
        << QStringList{"no keyring on the D-Bus session bus; Orbel runs on a private bus",
                       "a private keyring keeps Orbel's session"}
        << false;
    QTest::newRow("a keyring already there") << "keyring" << QStringList() << true;
    QTest::newRow("a keyring the bus starts on demand") << "activatable" << QStringList() << true;
}

// What scripts/run starts the app in: a Secret Service that keeps and gives back a secret, the
// session's own where there is one or where its bus can start one (then nothing is said), a
// private one on a private bus otherwise, never on the session's own bus.
void AppLaunchTest::runScriptSession()
{
    QFETCH(QString, session);
    QFETCH(QStringList, notes);
    QFETCH(bool, onTheSessionBus);
    const QString scripts = BuildPaths::sourceDir() + QStringLiteral("/scripts/");
    QTemporaryDir runtime;
    // The session's bus starts no service by itself; for "activatable" it knows one service, a
    // keyring unlocked as a desktop's login would.
    QFile conf(BuildPaths::sourceDir() + QStringLiteral("/tests/common/bus-without-services.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QByteArray busConfig = conf.readAll();
    if (session == QLatin1String("activatable")) {
        const QString services = runtime.filePath(QStringLiteral("services"));
        QVERIFY(QDir().mkpath(services));
        QFile service(services + QStringLiteral("/org.freedesktop.secrets.service"));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write("[D-BUS Service]\nName=org.freedesktop.secrets\n"
                      "Exec=/bin/sh -c \"printf login | exec gnome-keyring-daemon --foreground --unlock --components=secrets\"\n");
        busConfig.replace("</busconfig>", "<servicedir>" + QFile::encodeName(services) + "</servicedir>\n</busconfig>");
    }
    QFile bus(runtime.filePath(QStringLiteral("bus.conf")));
    QVERIFY(bus.open(QIODevice::WriteOnly));
    bus.write(busConfig);
    bus.close();

    // The secret goes in and comes back; then the bus the command ran on.
    const QString probe = QStringLiteral("printf kept | secret-tool store --label=probe orbel probe"
                                         " && secret-tool lookup orbel probe && printf '\\n%s' \"$DBUS_SESSION_BUS_ADDRESS\"");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), runtime.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QStringList command{scripts + QStringLiteral("session-keyring"), QStringLiteral("sh"), QStringLiteral("-c"), probe};
    const QString sessionBusFile = runtime.filePath(QStringLiteral("session-bus"));
    if (session == QLatin1String("nobus")) {
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    } else {
        if (session == QLatin1String("keyring"))
            command.prepend(scripts + QStringLiteral("with-keyring"));
        // The session's bus, written down before anything runs on it.
        command = QStringList{QStringLiteral("--config-file=") + bus.fileName(), QStringLiteral("--"), QStringLiteral("sh"),
                              QStringLiteral("-c"), QStringLiteral("printf %s \"$DBUS_SESSION_BUS_ADDRESS\" >\"$0\" && exec \"$@\""),
                              sessionBusFile}
            + command;
        command.prepend(QStringLiteral("dbus-run-session"));
    }
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(command.takeFirst(), command);
    QVERIFY(run.waitForFinished(30000));
    const QByteArray said = run.readAllStandardError();
    QCOMPARE(run.exitCode(), 0);
    const QList<QByteArray> out = run.readAllStandardOutput().split('\n');
    QCOMPARE(out.size(), 2);
    QCOMPARE(out.at(0), QByteArray("kept"));
    QFile sessionBus(sessionBusFile);
    const QByteArray sessionAddress = sessionBus.open(QIODevice::ReadOnly) ? sessionBus.readAll() : QByteArray();
    QCOMPARE(!sessionAddress.isEmpty() && out.at(1) == sessionAddress, onTheSessionBus);
    QStringList lines;
    for (const QByteArray &line : said.split('\n'))
        if (line.startsWith("orbel: "))
            lines.append(QString::fromUtf8(line));
    QCOMPARE(lines.size(), notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i)
        QVERIFY2(lines[i].contains(notes[i]), said.constData());
}

void AppLaunchTest::screenshots_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("view");
    for (const QString scheme : {"light", "dark"}) {
        for (const QString view : {"launch", "offline"})
            QTest::addRow("%s %s", qPrintable(view), qPrintable(scheme)) << scheme << view;
    }
}

// PNGs of the launch and offline views for people to look at (build/artifacts/screenshots/).
void AppLaunchTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, view);
    if (view == QLatin1String("launch"))
        standin().fault("backend", "POST", "/api/device/session", 0, {}, 15000, 1);
    else
        standin().fault("backend", "POST", "/api/device/session", 500);

    AppRun app(standin(), mainWindowSettings(),
               {QStringLiteral("ORBEL_COLOR_SCHEME=") + scheme, QStringLiteral("ORBEL_REDUCE_MOTION=0")});
    QVERIFY(app.reaches(view.toUtf8()));
    QTest::qWait(view == QLatin1String("launch") ? 1800 : 600);   // the logo's wipe, the fades

    const QString file = screenshotFolder() + QStringLiteral("/%1-%2.png").arg(view, scheme);
    // The canvas colour of the appearance asked for fills the corner once the fades have ended;
    // on a loaded machine they end later, so grab again until it does.
    QString corner;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            QTest::qWait(250);
        const QImage image = app.grab(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        corner = notCanvas(image, QPoint(image.width() - 2, image.height() - 2), scheme);
        if (corner.isEmpty())
            return;
    }
    QFAIL(qPrintable(QStringLiteral("corner ") + corner + QStringLiteral(" is not the canvas")));
}

QTEST_GUILESS_MAIN(AppLaunchTest)
#include "tst_AppLaunch.moc"
