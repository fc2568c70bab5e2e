#include "common/Standin.h"
#include "nowplaying/NowPlayingImages.h"
#include "nowplaying/RecordFaces.h"
#include "nowplaying/VinylStyle.h"

#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QtMath>
#include <QtTest>

// The still parts of the turntable's record as images: where the label, the cover, the
// photograph, the spindle hole, the shadow and the sheen land, and a face and its middle made
// through the real path, with its cover served by the stand-in.
class RecordFacesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void photographFace_data();
    void photographFace();
    void coverMadeFace_data();
    void coverMadeFace();
    void shadowIsSoftAndCentred();
    void sheenBandsLieWhereTheDesignPutsThem_data();
    void sheenBandsLieWhereTheDesignPutsThem();
    void faceWithItsCoverFromTheNetwork();

private:
    std::unique_ptr<Standin> m_standin;
};

namespace {

constexpr int side = 232;
const QColor red(220, 20, 30);

QImage solid(QColor color, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage photograph(const VinylStyle &style)
{
    return QImage(QLatin1Char(':') + VinylStyleCatalogue::image(style.file()).path());
}

// The pixel at `fraction` of the face's radius from its centre, in the direction `degrees`
// clockwise from the right.
QColor at(const QImage &image, double fraction, double degrees = 30)
{
    const double r = image.width() / 2.0;
    const double a = qDegreesToRadians(degrees);
    return image.pixelColor(int(r + std::cos(a) * fraction * r), int(r + std::sin(a) * fraction * r));
}

bool near(QColor found, QColor expected, int tolerance = 6)
{
    return std::abs(found.red() - expected.red()) <= tolerance && std::abs(found.green() - expected.green()) <= tolerance
        && std::abs(found.blue() - expected.blue()) <= tolerance && std::abs(found.alpha() - expected.alpha()) <= tolerance;
}

// Premultiplied pixels read back as colours: the gradient's middle, as drawn.
QColor gradientMiddle(const std::array<QColor, 2> &stops)
{
    return QColor((stops[0].red() + stops[1].red()) / 2, (stops[0].green() + stops[1].green()) / 2,
                  (stops[0].blue() + stops[1].blue()) / 2);
}

QImage waitForImage(QQuickImageResponse *response)
{
    QSignalSpy finished(response, &QQuickImageResponse::finished);
    if (!finished.wait(20000))
        return {};
    QQuickTextureFactory *factory = response->textureFactory();
    const QImage image = factory ? factory->image() : QImage();
    delete factory;
    delete response;
    return image;
}

} // namespace

void RecordFacesTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
}

void RecordFacesTest::photographFace_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("withCover");
    QTest::newRow("classic with its cover") << "classic" << true;
    QTest::newRow("white, no cover: the gradient") << "white" << false;
    QTest::newRow("crimson (a photograph not square, off centre)") << "crimson" << true;
    QTest::newRow("nebula, no cover") << "nebula" << false;
}

void RecordFacesTest::photographFace()
{
    QFETCH(QString, style);
    QFETCH(bool, withCover);
    const VinylStyle vinyl = VinylStyle::named(style);
    const std::array<QColor, 2> gradient{QColor(40, 200, 120), QColor(20, 120, 60)};
    const QImage face = RecordFaces::photo(vinyl, photograph(vinyl), withCover ? solid(red) : QImage(), gradient, side, 1);
    QCOMPARE(face.size(), QSize(side, side));
    const double label = vinyl.label();

    // The spindle hole, near-white, at the very centre.
    QVERIFY2(near(face.pixelColor(side / 2, side / 2), QColor::fromRgbF(0.9f, 0.9f, 0.9f), 10),
             qPrintable(face.pixelColor(side / 2, side / 2).name(QColor::HexArgb)));
    // The label between the hole and its edge: the cover, or the gradient where there is none. The
    // gradient runs corner to corner, so its middle lies on the diagonal through the centre.
    for (const double degrees : {45.0, 225.0}) {
        const QColor found = at(face, 0.6 * label, degrees);
        const QColor expected = withCover ? red : gradientMiddle(gradient);
        QVERIFY2(near(found, expected, withCover ? 6 : 24), qPrintable(found.name(QColor::HexArgb)));
    }
    // The pressed ring is the photograph: opaque, and not the label's colour.
    for (const double degrees : {0.0, 90.0, 200.0, 300.0}) {
        const QColor ring = at(face, 0.8, degrees);
        QCOMPARE(ring.alpha(), 255);
        QVERIFY(!near(ring, red, 30));
    }
    // The disc fills the square: opaque just inside its edge, nothing outside the circle.
    QCOMPARE(at(face, 0.97, 135).alpha(), 255);
    QCOMPARE(face.pixelColor(1, 1).alpha(), 0);
    QCOMPARE(face.pixelColor(side - 2, side - 2).alpha(), 0);
}

void RecordFacesTest::coverMadeFace_data()
{
    QTest::addColumn<bool>("withCover");
    QTest::newRow("a cover") << true;
    QTest::newRow("no cover: the gradient") << false;
}

void RecordFacesTest::coverMadeFace()
{
    QFETCH(bool, withCover);
    const std::array<QColor, 2> gradient{QColor(167, 139, 250), QColor(217, 70, 239)};
    const QImage face = RecordFaces::artwork(withCover ? solid(red, {300, 200}) : QImage(), gradient, side, 2);
    QCOMPARE(face.size(), QSize(side, side));
    // A 9-point hole at two pixels a point: 18 pixels across, near-white.
    QVERIFY(near(face.pixelColor(side / 2, side / 2), QColor::fromRgbF(0.95f, 0.95f, 0.95f), 10));
    QVERIFY(near(face.pixelColor(side / 2 + 7, side / 2), QColor::fromRgbF(0.95f, 0.95f, 0.95f), 12));
    QVERIFY(!near(face.pixelColor(side / 2 + 14, side / 2), QColor::fromRgbF(0.95f, 0.95f, 0.95f), 40));
    const QColor middle = at(face, 0.5, 45);
    QVERIFY2(near(middle, withCover ? red : gradientMiddle(gradient), withCover ? 6 : 24), qPrintable(middle.name()));
    QCOMPARE(face.pixelColor(2, 2).alpha(), 0);
}

void RecordFacesTest::shadowIsSoftAndCentred()
{
    const double margin = RecordFaces::shadowMargin(22);
    const QImage shadow = RecordFaces::discShadow(232, 22, 0.45, 1);
    QCOMPARE(shadow.width(), int(232 + 2 * margin));
    const int c = shadow.width() / 2;
    auto alphaAt = [&](double distance, double degrees) {
        const double a = qDegreesToRadians(degrees);
        return shadow.pixelColor(int(c + std::cos(a) * distance), int(c + std::sin(a) * distance)).alpha();
    };
    // Black at 45 % under the disc, half of it at the disc's edge, nothing at the margin's edge.
    QVERIFY(std::abs(alphaAt(0, 0) - 115) <= 2);
    for (const double degrees : {0.0, 90.0, 180.0, 270.0}) {
        QVERIFY2(std::abs(alphaAt(116, degrees) - 57) <= 6, qPrintable(QString::number(alphaAt(116, degrees))));
        QVERIFY(alphaAt(100, degrees) > alphaAt(116, degrees));
        QVERIFY(alphaAt(116, degrees) > alphaAt(130, degrees));
        QVERIFY(alphaAt(116 + margin - 1, degrees) <= 1);
    }
    QCOMPARE(qRed(shadow.pixel(c, c)), 0);
}

void RecordFacesTest::sheenBandsLieWhereTheDesignPutsThem_data()
{
    // The bands are the second and fifth of seven stops spread evenly clockwise from 35°.
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("alpha");
    QTest::newRow("first band, 95°") << 95.0 << 23;
    QTest::newRow("second band, 275°") << 275.0 << 23;
    QTest::newRow("the start, 35°") << 35.0 << 0;
    QTest::newRow("between the bands, 185°") << 185.0 << 0;
    QTest::newRow("after the second band, 335°") << 335.0 << 0;
}

void RecordFacesTest::sheenBandsLieWhereTheDesignPutsThem()
{
    QFETCH(double, degrees);
    QFETCH(int, alpha);
    const QImage sheen = RecordFaces::sheen(side);
    const QColor found = at(sheen, 0.7, degrees);
    QVERIFY2(std::abs(found.alpha() - alpha) <= 2, qPrintable(QString::number(found.alpha())));
    if (alpha > 0)
        QCOMPARE(found.red(), 255);
    QCOMPARE(sheen.pixelColor(0, 0).alpha(), 0);
}

void RecordFacesTest::faceWithItsCoverFromTheNetwork()
{
    // A red cover, served as a picture file by the stand-in.
    QByteArray xpm = "/* XPM */\nstatic char *cover[] = {\n\"8 8 1 1\",\n\"a c #DC141E\",\n";
    for (int row = 0; row < 8; ++row)
        xpm += QByteArray("\"aaaaaaaa\"") + (row < 7 ? ",\n" : "\n");
    xpm += "};\n";
    m_standin->fault("backend", "GET", "/media/art/faces-red.xpm", 200, xpm);
    const QUrl cover(m_standin->url("backend").toString() + QStringLiteral("/media/art/faces-red.xpm"));

    NowPlayingImageProvider provider;
    auto request = [&](const QUrl &address, int pixels) {
        const QString id = address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        return waitForImage(provider.requestImageResponse(id, QSize(pixels, pixels)));
    };
    const QImage face = request(NowPlayingImages(nullptr).face(QStringLiteral("classic"), cover, QStringLiteral("deezer"), 116), 232);
    QCOMPARE(face.size(), QSize(232, 232));
    QVERIFY2(near(at(face, 0.6 * 0.37, 45), red, 8), qPrintable(at(face, 0.6 * 0.37, 45).name()));
    // The middle of that face, 46 points of its 116, as the pixels asked for: the face's own pixels
    // about its centre, cut to a circle.
    const QImage middle = request(NowPlayingImages(nullptr).faceMiddle(QStringLiteral("classic"), cover, QStringLiteral("deezer"), 116, 46), 92);
    QCOMPARE(middle.size(), QSize(92, 92));
    for (const QPoint &p : {QPoint(46, 46), QPoint(30, 40), QPoint(60, 20), QPoint(46, 88)})
        QVERIFY2(near(middle.pixelColor(p), face.pixelColor(p + QPoint(70, 70)), 1), qPrintable(middle.pixelColor(p).name()));
    QCOMPARE(middle.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(middle.pixelColor(89, 89).alpha(), 0);
    // A middle wider than the face is none.
    QVERIFY(NowPlayingImages(nullptr).faceMiddle(QStringLiteral("classic"), cover, QString(), 116, 117).isEmpty());
    // An address the app would never load is no cover: the service's gradient shows.
    const QImage without = request(NowPlayingImages(nullptr).face(QStringLiteral("classic"), QUrl(QStringLiteral("file:///etc/passwd")),
                                                           QStringLiteral("deezer"), 116), 232);
    QVERIFY(!without.isNull());
    QVERIFY(!near(at(without, 0.6 * 0.37, 45), red, 60));
}

QTEST_MAIN(RecordFacesTest)
#include "tst_RecordFaces.moc"
