// A link callback opened with a second launch of the real application (the way the desktop opens a
// "pova:" URL) must reach the running instance's session, and only a callback for the link that
// session is waiting for may complete it.
#include "common/AppFixture.h"

#include "core/Config.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <memory>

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
    void secondLaunchHandsTheCallbackToTheRunningSession_data();
    void secondLaunchHandsTheCallbackToTheRunningSession();
};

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

    // The second launch hands the URL over and ends at once, without a window of its own.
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
}

QTEST_GUILESS_MAIN(UrlForwardingTest)
#include "tst_UrlForwarding.moc"
