/*
 * Opens real sign-in windows on pages from a local server and checks how each session ends. A test
 * registers responses with LocalPage, starts a WebAuthSession on one of their paths, and then
 * reads the callback URL, the failure or the window's pixels. The coroutine entry point is tested
 * the same way, without handling a session object. main() has a fixed start-up order, with some
 * steps before the application object and one after it.
 */
#include "LocalPage.h"

#include "webauth/WebAuthSession.h"
#include "rendering/RendererChoice.h"
#include "webengine/WebEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

// The in-app sign-in window against pages served on loopback: it must end on the callback scheme
// whatever way the page gets there, and end as cancelled when the user closes it.
class WebAuthSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void completesOnCallback_data();
    void completesOnCallback();
    void closingCancels();
    void pageIsDrawn();
    void coroutineGivesCallback();

private:
    // Shared by all the tests. The data function registers pages that the test function loads
    // later, so the server has to outlive both calls.
    LocalPage m_pages;
};

void WebAuthSessionTest::completesOnCallback_data()
{
    const QByteArray html = "HTTP/1.1 200 OK\r\nContent-Type: text/html";
    m_pages.serve("/redirect", "HTTP/1.1 302 Found\r\nLocation: pova://linked?nonce=n1&status=connected");
    m_pages.serve("/script", html,
                  "<html><body><script>location.href='pova://linked?nonce=n2&status=denied';</script></body></html>");
    // Leads through two steps: /hop redirects to /script, whose script then opens the callback.
    // The expected nonce is therefore n2, the one in the script, while n1 belongs to /redirect
    // alone.
    m_pages.serve("/hop", "HTTP/1.1 302 Found\r\nLocation: /script");

    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("nonce");
    QTest::newRow("redirect to the callback") << QByteArray("/redirect") << "n1";
    QTest::newRow("script navigation") << QByteArray("/script") << "n2";
    QTest::newRow("after a same-site redirect") << QByteArray("/hop") << "n2";
}

void WebAuthSessionTest::completesOnCallback()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, nonce);
    WebAuthSession session(m_pages.url(path), QStringLiteral("pova"));
    // Set up before start(), so that a session that ends quickly is still recorded.
    QSignalSpy finished(&session, &WebAuthSession::finished);
    QVERIFY(session.start());
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    const QUrl callback = session.callbackUrl();
    QCOMPARE(callback.scheme(), QStringLiteral("pova"));
    QCOMPARE(callback.host(), QStringLiteral("linked"));
    QCOMPARE(QUrlQuery(callback).queryItemValue(QStringLiteral("nonce")), nonce);
    QVERIFY(!session.window());
}

void WebAuthSessionTest::closingCancels()
{
    m_pages.serve("/page", "HTTP/1.1 200 OK\r\nContent-Type: text/html", "<html><body>sign in</body></html>");
    WebAuthSession session(m_pages.url("/page"), QStringLiteral("pova"));
    QSignalSpy finished(&session, &WebAuthSession::finished);
    QVERIFY(session.start());
    QVERIFY(session.window());
    // Closing waits until the window is on screen, so the test covers a window the user could
    // really have closed.
    QVERIFY(QTest::qWaitForWindowExposed(session.window()));
    session.window()->close();
    QVERIFY(finished.wait(10000));
    QCOMPARE(session.failure(), WebAuthError::Cancelled);
    QVERIFY(session.callbackUrl().isEmpty());
    QVERIFY(!finished.wait(300)); // reported once
}

// The sign-in page shows in its window (the test runs under each renderer): a page of one colour
// fills most of the window with it.
void WebAuthSessionTest::pageIsDrawn()
{
    // #00c040 is red 0, green 192, blue 64. Without the margin the colour reaches the edges of the
    // page.
    m_pages.serve("/green", "HTTP/1.1 200 OK\r\nContent-Type: text/html",
                  "<html><body style=\"margin:0;background:#00c040\">sign in</body></html>");
    WebAuthSession session(m_pages.url("/green"), QStringLiteral("pova"));
    QVERIFY(session.start());
    QVERIFY(QTest::qWaitForWindowExposed(session.window()));
    int green = 0;
    // Starts at 1, not 0, so that the loop is entered: 0 * 2 < 1 holds, whereas 0 < 0 would skip
    // it and let the final check pass without a single grab.
    int total = 1;
    for (int attempt = 0; attempt < 60 && green * 2 < total; ++attempt) {
        // Up to 60 grabs with 250 ms before each give the page at least 15 seconds to be drawn.
        QTest::qWait(250);
        // Format_RGB32 stores each pixel as one 32-bit value, which is what allows a scan line to
        // be read as QRgb below.
        const QImage image = session.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        // An empty grab counts as one pixel that is not green, so it leads to another attempt and
        // not to a pass.
        total = std::max(1, image.width() * image.height());
        green = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            // The page's 0, 192, 64 lies well inside these bounds, which leaves room for small
            // colour shifts between renderers.
            for (int x = 0; x < image.width(); ++x)
                green += qRed(line[x]) < 30 && qGreen(line[x]) > 170 && qBlue(line[x]) > 40 && qBlue(line[x]) < 90;
        }
    }
    // Half the window is enough: a grab of 800 by 600 has 480000 pixels and needs 240000 green
    // ones.
    QVERIFY2(green * 2 >= total, qPrintable(QStringLiteral("%1 of %2 pixels show the page").arg(green).arg(total)));
    session.cancel();
}

void WebAuthSessionTest::coroutineGivesCallback()
{
    m_pages.serve("/redirect", "HTTP/1.1 302 Found\r\nLocation: pova://linked?nonce=n1&status=connected");
    QUrl result;
    bool done = false;
    // The lambda is kept in a variable because the coroutine reaches its captures through it. A
    // temporary would be gone once the coroutine resumes after its first suspension.
    auto run = [&]() -> QCoro::Task<> {
        result = co_await WebAuthSession::authenticate(m_pages.url("/redirect"), QStringLiteral("pova"),
                                                       QStringLiteral("Spotify"));
        done = true;
    };
    auto task = run();
    // The waiting loop runs the events that resume the coroutine. `done` is set after `result`, so
    // the URL is filled in by the time this passes.
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    QCOMPARE(result.host(), QStringLiteral("linked"));
}

int main(int argc, char **argv)
{
    // As the application starts: nothing of the web engine is loaded before the first window.
    RendererChoice::prepareBeforeApplication();
    WebEngine::prepareBeforeApplication();
    // The same scheme the tests pass to their sessions; the two have to agree.
    WebAuthSession::registerScheme("pova");
    QGuiApplication app(argc, argv);
    RendererChoice::choose();
    WebAuthSessionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebAuthSession.moc"
