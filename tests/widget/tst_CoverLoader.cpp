// The widget's cover download against orbel-standin: what gives a cover, what gives none, and
// that a missing cover still leaves the timeline its entries.

#include "WidgetFixtures.h"

#include "CoverLoader.h"
#include "Provider.h"

#include "common/Standin.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class CoverLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_standin->clearFaults(); m_standin->clearRequests(); }

    void load_data();
    void load();
    void nothingIsFetchedWithoutAWebAddress_data();
    void nothingIsFetchedWithoutAWebAddress();
    void secondLoadComesFromTheDiskCache();
    void entriesWithoutTheCover();
    void aTricklingServerMeetsTheDeadline();

private:
    int artRequests() const;
    // The key becomes the file name, so a new key makes an address the cache has not seen.
    QString artUrl(const QString &key) const
    {
        return m_standin->url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/%1.png").arg(key);
    }

    std::unique_ptr<Standin> m_standin;
    QNetworkAccessManager m_manager;   // lives as long as the test: replies may outlive a case
    QTemporaryDir m_cache;
};

void CoverLoaderTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
    // The manager takes ownership of the cache, so it is not deleted here.
    auto *cache = new QNetworkDiskCache(&m_manager);
    cache->setCacheDirectory(m_cache.path());
    m_manager.setCache(cache);
}

int CoverLoaderTest::artRequests() const
{
    int count = 0;
    // The comparison adds 1 for a picture request and 0 for any other.
    for (const RecordedRequest &request : m_standin->requests(QStringLiteral("backend")))
        count += request.path().startsWith("/media/art/");
    return count;
}

void CoverLoaderTest::load_data()
{
    QTest::addColumn<QByteArray>("fault");   // "status delay [body]", empty: none
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QSize>("size");         // 0 × 0: no cover

    QTest::newRow("a cover, decoded small") << QByteArray() << 5000 << qint64(5 << 20) << QSize(204, 204);
    QTest::newRow("404 with an HTML body") << QByteArray("404 0 <html><body>Not found</body></html>") << 5000
                                           << qint64(5 << 20) << QSize(0, 0);
    QTest::newRow("500 with a text body") << QByteArray("500 0 oops") << 5000 << qint64(5 << 20) << QSize(0, 0);
    // This delay of 300 ms stays within the 5000 ms allowed, while the next row's 1500 ms exceeds
    // its 250 ms.
    QTest::newRow("a delayed answer within the time-out") << QByteArray("0 300") << 5000 << qint64(5 << 20)
                                                           << QSize(204, 204);
    QTest::newRow("an answer later than the time-out") << QByteArray("0 1500") << 250 << qint64(5 << 20) << QSize(0, 0);
    // No fault is set here: the ordinary picture is refused only because the cap is 64 bytes.
    QTest::newRow("a body over the cap") << QByteArray() << 5000 << qint64(64) << QSize(0, 0);
}

void CoverLoaderTest::load()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, timeoutMs);
    QFETCH(qint64, maxBytes);
    QFETCH(QSize, size);
    // Each row its own picture, so nothing comes from the cache.
    const QString key = QStringLiteral("cover-%1").arg(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    if (!fault.isEmpty()) {
        // The body may hold spaces itself, so it is cut from the whole text and not taken from the
        // parts. For "404 0 <html>…" it starts at 3 + 1 + 2 = 6, past both numbers and their
        // spaces; "0 300" has two parts and so an empty body.
        const QList<QByteArray> parts = fault.split(' ');
        m_standin->fault(QStringLiteral("backend"), "GET", "/media/art/*", parts[0].toInt(),
                         parts.size() > 2 ? fault.mid(parts[0].size() + parts[1].size() + 2) : QByteArray(),
                         parts[1].toInt());
    }
    CoverLoader loader(&m_manager, {timeoutMs, 15000, maxBytes, 64});
    const QImage cover = finish(loader.load(artUrl(key), 204));
    QCOMPARE(cover.size(), size);
    // One request in every row shows that the answer came from the server and not the cache, and
    // that a failed load is not tried again.
    QCOMPARE(artRequests(), 1);
}

void CoverLoaderTest::nothingIsFetchedWithoutAWebAddress_data()
{
    QTest::addColumn<QString>("url");   // "-": none at all
    QTest::newRow("none") << "-";
    QTest::newRow("empty") << "";
    QTest::newRow("a file") << "file:///etc/passwd";
    QTest::newRow("a data address") << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("not an address") << "http://[::1";
}

void CoverLoaderTest::nothingIsFetchedWithoutAWebAddress()
{
    QFETCH(QString, url);
    CoverLoader loader(&m_manager, {});
    // "-" stands for an absent address, because the empty string is a case of its own.
    const std::optional<QString> text = url == QLatin1String("-") ? std::nullopt : std::optional<QString>(url);
    QVERIFY(finish(loader.load(text, 204)).isNull());
    QCOMPARE(artRequests(), 0);
}

void CoverLoaderTest::secondLoadComesFromTheDiskCache()
{
    CoverLoader loader(&m_manager, {});
    const QString url = artUrl(QStringLiteral("cached-cover"));
    // The first load must succeed for the count below to mean anything: it is the one that fills
    // the cache, under a key used only in this case.
    QVERIFY(!finish(loader.load(url, 100)).isNull());
    QVERIFY(!finish(loader.load(url, 100)).isNull());
    QCOMPARE(artRequests(), 1);
}

// A server that is not there, or one that accepts and never answers: no cover, and the timeline
// still has its entries.
void CoverLoaderTest::entriesWithoutTheCover()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // Read before closing, since a closed server reports port 0. Once closed, the port gives an
    // address where nobody listens.
    const quint16 closedPort = closed.serverPort();
    closed.close();

    for (const QString &url : {QStringLiteral("http://127.0.0.1:%1/a.png").arg(closedPort),
                               QStringLiteral("http://127.0.0.1:%1/a.png").arg(silent.serverPort())}) {
        FakeSources sources;
        // The track is at 100 s of 200 and playing, so one entry per second with both ends counted
        // makes 101.
        sources.state = sampleSnapshot(true, 100, sources.now);
        sources.state->cover = url;
        auto provider = sources.provider();
        CoverLoader loader(&m_manager, {300, 15000, 1 << 20, 64});
        // Replaces the fake cover fetch that the sources installed. The loader is held by
        // reference and must live until the timeline is finished.
        provider->setCoverFetch([&loader](std::optional<QString> cover, int size) { return loader.load(cover, size); });
        const Timeline timeline = finish(provider->timeline({}, {}));
        QCOMPARE(timeline.entries.size(), 101);
        QVERIFY(timeline.entries.first().cover.isNull());
    }
}

// A server that answers at once and then sends its body a byte every 50 ms: the connection is
// never silent for long, so only an overall deadline ends the transfer. It gives up after 4 s.
void CoverLoaderTest::aTricklingServerMeetsTheDeadline()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QElapsedTimer since;
    since.start();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &since] {
        QTcpSocket *socket = server.nextPendingConnection();
        // The timer is the socket's child, so it cannot fire after the socket is deleted.
        auto *drip = new QTimer(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, drip] {
            socket->readAll();
            // The request may arrive in several pieces; an active timer means the headers have
            // already gone out and must not be written again.
            if (drip->isActive())
                return;
            // The promised length is never reached: at one byte every 50 ms, 100000 bytes would
            // take 5000 s, and the server stops after about 80.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            drip->start(50);
        });
        QObject::connect(drip, &QTimer::timeout, socket, [socket, &since] {
            if (since.elapsed() > 4000)
                socket->close();
            else
                socket->write("x", 1);
        });
    });

    // Both time limits, 1000 and 600, lie well below the 4 s at which the server hangs up.
    CoverLoader loader(&m_manager, {1000, 600, 1 << 20, 64});
    QElapsedTimer took;
    took.start();
    const QImage cover = finish(loader.load(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(server.serverPort()), 204));
    QVERIFY(cover.isNull());
    // Ending within 2.5 s shows that the loader gave up by itself, since the server would have
    // kept the transfer open until 4 s.
    QVERIFY2(took.elapsed() < 2500, qPrintable(QStringLiteral("the load took %1 ms").arg(took.elapsed())));
}

QTEST_GUILESS_MAIN(CoverLoaderTest)
#include "tst_CoverLoader.moc"
