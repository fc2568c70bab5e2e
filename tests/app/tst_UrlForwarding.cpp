// One Orbel per session, where the session is its bus. A second launch of the real application on
// the same bus hands over to the running one and ends, whatever its runtime folder: its window
// comes forward (with the launcher's activation token), and a link callback it was given (the way
// the desktop opens a "pova:" URL) reaches the running instance's session, where only a callback
// for the link that session is waiting for may complete it. A running instance that does not
// answer is not joined. Two sessions of one user sharing a runtime folder each run their own.
#include "common/AppFixture.h"

#include "core/Config.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

#include <csignal>

namespace {

// What the authorisation page at `page` redirects to: the browser's part of the link.
QByteArray redirectOf(const QUrl &page)
{
    QTcpSocket socket;
    socket.connectToHost(page.host(), quint16(page.port()));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + page.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                 + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    const QDeadlineTimer deadline(10000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(200);
        answer += socket.readAll();
    }
    answer += socket.readAll();
    for (const QByteArray &line : answer.left(answer.indexOf("\r\n\r\n")).split('\n')) {
        if (line.toLower().startsWith("location:"))
            return line.mid(9).trimmed();
    }
    return {};
}

// The media players on the app's session bus.
QStringList mediaPlayers(AppRun &app)
{
    const QString name = QStringLiteral("players-%1").arg(QDateTime::currentMSecsSinceEpoch());
    QStringList players;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(app.busAddress(5000), name);
        const QStringList names = bus.interface() ? bus.interface()->registeredServiceNames().value() : QStringList();
        for (const QString &service : names)
            if (service.startsWith(QLatin1String("org.mpris.MediaPlayer2.")))
                players.append(service);
    }
    QDBusConnection::disconnectFromBus(name);
    return players;
}

// Waits until the app's window reads `expected` ("window visible=… minimized=… active=…").
bool windowReads(AppRun &app, const QByteArray &expected)
{
    QByteArray line;
    for (int attempt = 0; attempt < 50; ++attempt) {
        app.send("window");
        line = app.waitFor("window ", 5000);
        if (line == expected)
            return true;
        QTest::qWait(100);
    }
    qWarning("the window reads \"%s\"", line.constData());
    return false;
}

QList<RecordedRequest> linkCompletions(const Standin &standin)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
        if (request.path() == "/api/mobile/link/complete")
            found.append(request);
    }
    return found;
}

} // namespace

class UrlForwardingTest : public AppFixture
{
    Q_OBJECT

private slots:
    void secondLaunchBringsTheWindowForward_data();
    void secondLaunchBringsTheWindowForward();
    void instanceThatDoesNotAnswerIsNotJoined();
    void sessionsSharingARuntimeFolderEachRunOne();
    void secondLaunchHandsTheCallbackToTheRunningSession_data();
    void secondLaunchHandsTheCallbackToTheRunningSession();
};

void UrlForwardingTest::secondLaunchBringsTheWindowForward_data()
{
    QTest::addColumn<QByteArray>("putAway");
    QTest::addColumn<QByteArray>("putAwayReads");
    QTest::addColumn<QStringList>("launcher");   // the second launch's environment; %1: a folder of its own
    QTest::addColumn<QByteArray>("token");       // what the running one hands the window system
    QTest::newRow("minimised") << QByteArray("minimize") << QByteArray("window visible=1 minimized=1 active=0")
                               << QStringList() << QByteArray();
    QTest::newRow("hidden") << QByteArray("hide") << QByteArray("window visible=0 minimized=0 active=0")
                            << QStringList() << QByteArray();
    QTest::newRow("the launcher's activation token")
        << QByteArray("minimize") << QByteArray("window visible=1 minimized=1 active=0")
        << QStringList{"XDG_ACTIVATION_TOKEN=launcher_token-1", "DESKTOP_STARTUP_ID=launcher_TIME42"}
        << QByteArray("launcher_token-1");
    // A shell that lost the runtime folder: no lock is seen, the bus name is taken, and the launch
    // hands over after its first frame.
    QTest::newRow("another runtime folder, with a token")
        << QByteArray("minimize") << QByteArray("window visible=1 minimized=1 active=0")
        << QStringList{"XDG_RUNTIME_DIR=%1", "XDG_ACTIVATION_TOKEN=late_token-2"} << QByteArray("late_token-2");
}

void UrlForwardingTest::secondLaunchBringsTheWindowForward()
{
    QFETCH(QByteArray, putAway);
    QFETCH(QByteArray, putAwayReads);
    QFETCH(QStringList, launcher);
    QFETCH(QByteArray, token);
    QTemporaryDir ownFolder;
    for (QString &entry : launcher)
        entry.replace(QStringLiteral("%1"), ownFolder.path());
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QTRY_COMPARE_WITH_TIMEOUT(mediaPlayers(app).size(), 1, 10000);
    app.send(putAway);
    QVERIFY(!app.waitFor(putAway.startsWith("min") ? "minimized" : "hidden", 5000).isEmpty());
    QVERIFY(windowReads(app, putAwayReads));

    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(app.launchAgain({}, 30000, nullptr, launcher), 0);
    qInfo("the second launch ended after %lld ms", elapsed.elapsed());
    QVERIFY2(elapsed.elapsed() < 15000, QByteArray::number(elapsed.elapsed()).constData());
    QCOMPARE(app.waitFor("activation ", 5000), "activation token=" + token);
    QVERIFY(windowReads(app, "window visible=1 minimized=0 active=1"));
    QCOMPARE(mediaPlayers(app).size(), 1);
    QVERIFY(app.shows("nowPlayingPanel"));
}

// The running instance is stopped (SIGSTOP), as a hung one never answers: the second launch says so
// and ends instead of starting beside it, and the first one carries on once it runs again.
void UrlForwardingTest::instanceThatDoesNotAnswerIsNotJoined()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QTRY_COMPARE_WITH_TIMEOUT(mediaPlayers(app).size(), 1, 10000);
    const qint64 pid = app.pid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    const auto resume = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });

    QByteArray errors;
    QCOMPARE(app.launchAgain({}, 30000, &errors), 1);
    QVERIFY2(errors.contains("Orbel is already running"), errors.constData());
    QCOMPARE(mediaPlayers(app).size(), 1);

    ::kill(pid_t(pid), SIGCONT);
    QVERIFY(app.shows("nowPlayingPanel"));
}

// Two logins of one user (or a nested session), each with its own bus, and one runtime folder:
// each session runs its own Orbel, with its own media player.
void UrlForwardingTest::sessionsSharingARuntimeFolderEachRunOne()
{
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString shared = QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path();
    AppRun first(standin(), mainWindowSettings(), {shared});
    QVERIFY(first.reaches("main"));
    AppRun second(standin(), mainWindowSettings(), {shared});
    QVERIFY(second.reaches("main"));
    QTRY_COMPARE_WITH_TIMEOUT(mediaPlayers(first).size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(mediaPlayers(second).size(), 1, 10000);
    QVERIFY(first.busAddress(5000) != second.busAddress(5000));
}

void UrlForwardingTest::secondLaunchHandsTheCallbackToTheRunningSession_data()
{
    QTest::addColumn<bool>("pendingNonce");
    QTest::newRow("nonce of the pending link") << true;
    QTest::newRow("other nonce") << false;
}

void UrlForwardingTest::secondLaunchHandsTheCallbackToTheRunningSession()
{
    QFETCH(bool, pendingNonce);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QVERIFY(app.reaches("main"));

    // The first instance waits for the link with its nonce; its own sign-in window never ends.
    app.send("link-spotify");
    const QList<QByteArray> pending = app.waitFor("link-pending ", 10000).split(' ');
    QCOMPARE(pending.size(), 3);
    const QString nonce = QString::fromUtf8(pending[1]);
    QVERIFY(!nonce.isEmpty());

    // The browser follows the authorisation page to the callback the desktop hands to Orbel.
    QUrl callback = QUrl::fromEncoded(redirectOf(QUrl::fromEncoded(pending[2])));
    QCOMPARE(callback.scheme(), QStringLiteral("pova"));
    QCOMPARE(callback.host(), QStringLiteral("linked"));
    QUrlQuery query(callback);
    QCOMPARE(query.queryItemValue(QStringLiteral("nonce")), nonce);
    const QString receipt = query.queryItemValue(QStringLiteral("receipt"));
    QVERIFY(!receipt.isEmpty());
    if (!pendingNonce) {
        query.removeAllQueryItems(QStringLiteral("nonce"));
        query.addQueryItem(QStringLiteral("nonce"), QStringLiteral("0123456789abcdef"));
        callback.setQuery(query);
    }
    standin().clearRequests(QStringLiteral("backend"));

    // The second launch hands the URL over and ends at once, without a window of its own; the
    // first one's window comes forward.
    app.send("minimize");
    QVERIFY(!app.waitFor("minimized", 5000).isEmpty());
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(app.launchAgain({callback.toString(QUrl::FullyEncoded)}, 20000), 0);
    QVERIFY2(elapsed.elapsed() < 15000, QByteArray::number(elapsed.elapsed()).constData());

    if (pendingNonce) {
        QCOMPARE(app.waitFor("link-outcome ", 15000), QByteArray("link-outcome spotify connected"));
        const QList<RecordedRequest> completions = linkCompletions(standin());
        QCOMPARE(completions.size(), 1);
        QCOMPARE(completions.first().json().object().value("receipt").toString(), receipt);
        app.send("link-state");
        QCOMPARE(app.waitFor("link-state ", 5000), QByteArray("link-state - spotify:connected"));
    } else {
        // The URL was taken before the second launch ended; give a wrongly accepted one time to
        // reach the backend.
        QTest::qWait(1500);
        QVERIFY(linkCompletions(standin()).isEmpty());
        app.send("link-state");
        QCOMPARE(app.waitFor("link-state ", 5000), "link-state " + nonce.toUtf8() + " -");
        QVERIFY(!app.lines().join('\n').contains("link-outcome"));
    }
    QVERIFY(windowReads(app, "window visible=1 minimized=0 active=1"));
}

QTEST_GUILESS_MAIN(UrlForwardingTest)
#include "tst_UrlForwarding.moc"
