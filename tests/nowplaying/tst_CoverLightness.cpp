#include "common/Standin.h"
#include "core/BodyBounds.h"
#include "nowplaying/CoverLightness.h"

#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorotask.h>

// How light a cover is: the measure itself on small fixtures, and the download that feeds it,
// served by the stand-in and counted in its request log.
class CoverLightnessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ofImage_data();
    void ofImage();
    void eachUrlIsFetchedOnce();
    void viewsOfOneCoverShareTheDownload();
    void failuresAreNotKept_data();
    void failuresAreNotKept();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void elementKeepsTheShownCoversMeasure();

private:
    QUrl serve(const QByteArray &path, const QByteArray &body, int delayMs = 0);
    int fetches(const QByteArray &path) const;
    std::unique_ptr<Standin> m_standin;
};

namespace {

// A 16 × 16 picture in the text form of XPM (the stand-in's faults carry text bodies): the top
// `split` rows in `top`, the rest in `bottom` ("None" is transparent).
QByteArray xpm(const char *top, const char *bottom = nullptr, int split = 16)
{
    // The XPM values line reads width, height, number of colours and characters per pixel: 16 ×
    // 16, two colours, one character. Both colours are always declared, so without `bottom` the
    // second simply repeats the first.
    QByteArray text = "/* XPM */\nstatic char *cover[] = {\n\"16 16 2 1\",\n";
    text += QByteArray("\"a c ") + top + "\",\n\"b c " + (bottom ? bottom : top) + "\",\n";
    // A row is sixteen times the same letter: with `split` 6, rows 0 to 5 are 'a' and rows 6 to 15
    // are 'b'. The last row closes without a comma.
    for (int row = 0; row < 16; ++row)
        text += '"' + QByteArray(16, row < split ? 'a' : 'b') + (row < 15 ? "\",\n" : "\"\n");
    return text + "};\n";
}

QImage solid(QColor color, QSize size = {16, 16})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Runs the coroutine to its end in a local event loop. A failed measure becomes -1, which is
// further than the tests' tolerance from any lightness between 0 and 1, so a failure can't pass
// for black.
double measure(const QUrl &url)
{
    return QCoro::waitFor(CoverLightness::measure(url)).value_or(-1);
}

} // namespace

void CoverLightnessTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
}

void CoverLightnessTest::init()
{
    // The cache is static and outlives a test; without this, a cover measured earlier would be
    // answered without a request and the fetch counts would be wrong.
    CoverLightness::clearCache();
    m_standin->clearFaults();
    m_standin->clearRequests();
}

QUrl CoverLightnessTest::serve(const QByteArray &path, const QByteArray &body, int delayMs)
{
    m_standin->fault("backend", "GET", path, 200, body, delayMs);
    return QUrl(m_standin->url("backend").toString() + QString::fromLatin1(path));
}

int CoverLightnessTest::fetches(const QByteArray &path) const
{
    int count = 0;
    for (const RecordedRequest &request : m_standin->requests("backend"))
        count += request.path() == path ? 1 : 0;
    return count;
}

void CoverLightnessTest::ofImage_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<double>("lightness");
    QTest::newRow("white") << solid(Qt::white) << 1.0;
    QTest::newRow("black") << solid(Qt::black) << 0.0;
    // Lightness is the weighted luma of Rec. 601, in which red weighs 0.299 and green 0.587.
    QTest::newRow("pure red") << solid(Qt::red) << 0.299;
    QTest::newRow("pure green") << solid(Qt::green) << 0.587;
    QTest::newRow("transparent counts as black") << solid(Qt::transparent) << 0.0;
    // Alpha scales the colour towards black: white at alpha 128 measures 128 / 255, about 0.502.
    QTest::newRow("half-transparent white") << solid(QColor(255, 255, 255, 128)) << 128 / 255.0;
    QTest::newRow("larger, scaled down") << solid(Qt::white, {640, 480}) << 1.0;
    // Only the brightest 35 % count: a cover a third white is as light as a white one.
    QImage third = solid(Qt::black);
    // Six of sixteen rows are white, 96 of 256 pixels or 37.5 %. That is more than the brightest
    // 35 % (about 90 pixels), so no black pixel enters the measure.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x)
            third.setPixelColor(x, y, Qt::white);
    QTest::newRow("a third white") << third << 1.0;
}

void CoverLightnessTest::ofImage()
{
    QFETCH(QImage, image);
    QFETCH(double, lightness);
    const std::optional<double> measured = CoverLightness::ofImage(image);
    QVERIFY(measured);
    // The tolerance leaves room for rounding to 8 bits, where half a step of 1/255 is about
    // 0.00196.
    QVERIFY2(std::abs(*measured - lightness) < 0.002, qPrintable(QString::number(*measured)));
}

void CoverLightnessTest::eachUrlIsFetchedOnce()
{
    struct Case { QByteArray path; QByteArray body; double lightness; };
    const QList<Case> cases = {
        {"/covers/white.xpm", xpm("#FFFFFF"), 1.0},
        {"/covers/black.xpm", xpm("#000000"), 0.0},
        {"/covers/red.xpm", xpm("#FF0000"), 0.299},
        {"/covers/clear.xpm", xpm("None"), 0.0},
    };
    for (const Case &c : cases) {
        const QUrl url = serve(c.path, c.body);
        QVERIFY2(std::abs(measure(url) - c.lightness) < 0.002, c.path.constData());
        // The second measure must give the same value without a request, which the count of 1
        // below confirms.
        QVERIFY2(std::abs(measure(url) - c.lightness) < 0.002, c.path.constData());
        QCOMPARE(fetches(c.path), 1);
        QCOMPARE(CoverLightness::cacheKey(url), QStringLiteral("v2:") + url.toString());
    }
    // The stand-in's own artwork, a real PNG, goes the same way.
    const QUrl art(m_standin->url("backend").toString() + QStringLiteral("/media/art/album-1/64x64.png"));
    // The artwork's exact lightness isn't fixed here, so the test asks for a value in range that
    // stays the same when measured again.
    const double lightness = measure(art);
    QVERIFY(lightness >= 0 && lightness <= 1);
    QCOMPARE(measure(art), lightness);
    QCOMPARE(fetches("/media/art/album-1/64x64.png"), 1);
}

void CoverLightnessTest::viewsOfOneCoverShareTheDownload()
{
    // The 300 ms delay keeps the first download open while the second object asks for the same
    // address. Both must then be served by one request.
    const QUrl url = serve("/covers/slow.xpm", xpm("#FFFFFF"), 300);
    CoverLightness panel, fullScreen;
    panel.setUrl(url);
    fullScreen.setUrl(url);
    QTRY_COMPARE(panel.lightness(), QVariant(1.0));
    QTRY_COMPARE(fullScreen.lightness(), QVariant(1.0));
    QCOMPARE(fetches("/covers/slow.xpm"), 1);
}

void CoverLightnessTest::failuresAreNotKept_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not found") << 404 << QByteArray("missing");
    // The body is a valid white cover, so the status alone has to make this one fail.
    QTest::newRow("server error") << 500 << xpm("#FFFFFF");
    QTest::newRow("not an image") << 200 << QByteArray("<html>nope</html>");
    // 1024 bytes over the bound for artwork bodies.
    QTest::newRow("too large") << 200 << QByteArray(bodyBound(BodyKind::Artwork) + 1024, '#');
}

void CoverLightnessTest::failuresAreNotKept()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // A path of its own per case: the network cache must hold no earlier answer for it.
    const QByteArray path = "/covers/bad-" + QByteArray(QTest::currentDataTag()).replace(' ', '-');
    m_standin->fault("backend", "GET", path, status, body, 0, 1);
    const QUrl url(m_standin->url("backend").toString() + QString::fromLatin1(path));
    QVERIFY(!QCoro::waitFor(CoverLightness::measure(url)));
    QVERIFY(!CoverLightness::cached(url));
    // Once the cover is there, the next showing measures it.
    serve(path, xpm("#000000"));
    QCOMPARE(measure(url), 0.0);
    // One request for the failure and one for the good cover. Had the failure been kept, the count
    // would have stayed at 1.
    QCOMPARE(fetches(path), 2);
}

void CoverLightnessTest::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("a file") << QStringLiteral("file:///etc/hostname");
    QTest::newRow("inline data") << QStringLiteral("data:image/png;base64,AAAA");
    QTest::newRow("resource") << QStringLiteral("qrc:/images/artwork-preview.jpg");
    QTest::newRow("no host") << QStringLiteral("http:///covers/white.xpm");
}

void CoverLightnessTest::onlyWebAddressesAreFetched()
{
    QFETCH(QString, address);
    QVERIFY(!QCoro::waitFor(CoverLightness::measure(QUrl(address))));
    QVERIFY(m_standin->requests("backend").isEmpty());
}

void CoverLightnessTest::elementKeepsTheShownCoversMeasure()
{
    const QUrl slowWhite = serve("/covers/slow-white.xpm", xpm("#FFFFFF"), 400);
    const QUrl black = serve("/covers/black-now.xpm", xpm("#000000"));
    CoverLightness probe;
    QSignalSpy changed(&probe, &CoverLightness::lightnessChanged);
    probe.setUrl(slowWhite);
    // An invalid QVariant means "not measured yet", which keeps it apart from 0.0, the measure of
    // a black cover.
    QVERIFY(!probe.lightness().isValid());
    // The cover changes while the first one is still downloading: the shown cover's measure wins.
    probe.setUrl(black);
    QTRY_COMPARE(probe.lightness(), QVariant(0.0));
    // The replaced download still finishes and is cached. Waiting for that gives its late result
    // the chance to overwrite the black cover's 0.0, which the next line rules out.
    QTRY_VERIFY(CoverLightness::cached(slowWhite).has_value());
    QCOMPARE(probe.lightness(), QVariant(0.0));
    probe.setUrl(QUrl());
    QVERIFY(!probe.lightness().isValid());
}

// QImage needs no QGuiApplication, so a core application is enough; its event loop carries the
// downloads.
QTEST_GUILESS_MAIN(CoverLightnessTest)
#include "tst_CoverLightness.moc"
