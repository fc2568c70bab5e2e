#include "nowplaying/VinylStyle.h"

#include <QImage>
#include <QtMath>
#include <QtTest>

#include <algorithm>

// The turntable's generated images, as the app's resources hold them: the sizes the catalogue
// gives, a clear label hole where the cover shows through, an opaque record around it, nothing
// drawn outside the disc, and a ring that looks the same at every angle where the catalogue says
// so.
class VinylArtTest : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void cassetteAndReel();
    void tonearm();
    void samplePreview();
};

namespace {

QImage resource(const QString &file)
{
    const QUrl url = VinylStyleCatalogue::image(file);
    return url.isEmpty() ? QImage() : QImage(QLatin1Char(':') + url.path());
}

int alphaAt(const QImage &image, double x, double y)
{
    return qAlpha(image.pixel(int(std::floor(x)), int(std::floor(y))));
}

} // namespace

void VinylArtTest::records_data()
{
    QTest::addColumn<QString>("id");
    for (const VinylStyle &style : VinylStyle::all()) {
        if (style.kindName() == QLatin1String("image"))
            QTest::newRow(qPrintable(style.id)) << style.id;
    }
}

void VinylArtTest::records()
{
    QFETCH(QString, id);
    const VinylStyle style = VinylStyle::named(id);
    const QImage image = resource(style.file());
    QVERIFY2(!image.isNull(), qPrintable(style.file()));
    QCOMPARE(image.size(), QSize(int(style.width()), int(style.height())));

    const double labelRadius = style.label() * style.r();
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(i * 45.0 + 10);
        const double c = std::cos(a), s = std::sin(a);
        QCOMPARE(alphaAt(image, style.x(), style.y()), 0);
        // Just inside the label's edge: clear, so the cover shows.
        QCOMPARE(alphaAt(image, style.x() + c * (labelRadius - 2), style.y() + s * (labelRadius - 2)), 0);
        // The pressed ring: opaque from just outside the label to just inside the edge.
        for (const double f : {style.label() + 2 / style.r(), 0.6, 0.8, 1 - 2 / style.r()})
            QCOMPARE(alphaAt(image, style.x() + c * f * style.r(), style.y() + s * f * style.r()), 255);
        // Past the edge: nothing.
        QCOMPARE(alphaAt(image, style.x() + c * (style.r() + 2), style.y() + s * (style.r() + 2)), 0);
    }

    // A plain record turns only its middle (the label and the smooth ring round it) and keeps the
    // rest still: every circle out there must look the same at every angle, each pixel within a
    // few levels of its circle's mean. A patterned one turns whole: measured from where a plain
    // one's middle would end.
    // Radii in the disc's radius, as the middle's diameter is in the disc's diameter.
    const double stillFrom = VinylStyle::named(QStringLiteral("classic")).middle();
    QVERIFY(stillFrom > style.label());
    const int rings = int(style.r() * 8);   // an eighth of a pixel wide
    QList<std::array<double, 4>> sums(rings + 1, {0, 0, 0, 0});
    QList<int> counts(rings + 1, 0);
    QList<std::pair<int, QRgb>> ringPixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x + 0.5 - style.x(), y + 0.5 - style.y()) / style.r();
            if (d < stillFrom || d > 0.975)
                continue;
            const int ring = int(d * rings);
            const QRgb pixel = image.pixel(x, y);
            sums[ring] = {sums[ring][0] + qRed(pixel), sums[ring][1] + qGreen(pixel), sums[ring][2] + qBlue(pixel),
                          sums[ring][3] + qAlpha(pixel)};
            ++counts[ring];
            ringPixels.append({ring, pixel});
        }
    }
    QList<int> deviations;
    deviations.reserve(ringPixels.size());
    for (const auto &[ring, pixel] : ringPixels) {
        const auto &sum = sums[ring];
        const int channels[] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
        int widest = 0;
        for (int c = 0; c < 4; ++c)
            widest = std::max(widest, int(std::lround(std::abs(channels[c] - sum[size_t(c)] / counts[ring]))));
        deviations.append(widest);
    }
    std::sort(deviations.begin(), deviations.end());
    // All but the odd pixel: a circle of pixel centres cuts the sharp light of a track gap
    // unevenly, whatever the angle.
    const int widest = deviations[qsizetype(deviations.size() * 0.999)];
    if (style.plain())
        QVERIFY2(widest <= 6, qPrintable(QString::number(widest)));
    else
        QVERIFY2(widest > 60, qPrintable(QString::number(widest)));
}

void VinylArtTest::cassetteAndReel()
{
    const VinylStyle tape = VinylStyle::named("tape");
    const QImage cassette = resource(tape.file());
    QVERIFY(!cassette.isNull());
    QCOMPARE(cassette.size(), QSize(1470, 1070));
    // The shell is opaque around the reels and at the centre point it is drawn from.
    QCOMPARE(alphaAt(cassette, tape.x(), tape.y()), 255);
    for (const QVariant &hub : tape.hubList()) {
        const VinylHub h = hub.value<VinylHub>();
        QCOMPARE(alphaAt(cassette, h.x, h.y), 255);
    }

    const QImage gear = resource(tape.gear());
    QVERIFY(!gear.isNull());
    QCOMPARE(gear.size(), QSize(1274, 1234));
    const double r = tape.gearR();
    for (int i = 0; i < 12; ++i) {
        const double a = qDegreesToRadians(i * 30.0);
        const double c = std::cos(a), s = std::sin(a);
        QCOMPARE(alphaAt(gear, tape.gearX() + c * r * 0.15, tape.gearY() + s * r * 0.15), 0);   // the spindle hole
        QCOMPARE(alphaAt(gear, tape.gearX() + c * r * 0.45, tape.gearY() + s * r * 0.45), 255);  // the hub ring
        QCOMPARE(alphaAt(gear, tape.gearX() + c * (r + 6), tape.gearY() + s * (r + 6)), 0);      // outside
    }
    // Turned by a third of a turn, the hub does not look the same (its shading aside): its turning
    // shows even though its three windows repeat.
    auto looks = [&](double degrees) {
        const double a = qDegreesToRadians(degrees);
        const QRgb p = gear.pixel(QPointF(tape.gearX() + std::cos(a) * r * 0.8, tape.gearY() + std::sin(a) * r * 0.8).toPoint());
        return qAlpha(p) < 128 ? 0 : qRed(p) > qGreen(p) + 60 ? 1 : 2;   // open, painted mark, plastic
    };
    int differing = 0;
    for (int i = 0; i < 360; i += 3) {
        if (looks(i) != looks(i + 120))
            ++differing;
    }
    QVERIFY2(differing > 3, qPrintable(QString::number(differing)));
}

void VinylArtTest::tonearm()
{
    const QImage arm = resource(QStringLiteral("tonearm"));
    QVERIFY(!arm.isNull());
    QCOMPARE(arm.size(), QSize(1224, 816));
    QCOMPARE(alphaAt(arm, 1039, 390), 255);   // pivot
    QCOMPARE(alphaAt(arm, 30, 390), 255);     // needle, 1009 px left of it
    QCOMPARE(alphaAt(arm, 600, 390), 255);    // the arm between them
    QCOMPARE(alphaAt(arm, 600, 100), 0);
    QCOMPARE(alphaAt(arm, 2, 2), 0);
}

void VinylArtTest::samplePreview()
{
    const QUrl url = VinylStyleCatalogue::artworkPreview();
    QCOMPARE(url.fileName(), QStringLiteral("artwork-preview.jpg"));
    const QImage cover(QLatin1Char(':') + url.path());
    QVERIFY(!cover.isNull());
    QCOMPARE(cover.width(), cover.height());
}

QTEST_GUILESS_MAIN(VinylArtTest)
#include "tst_VinylArt.moc"
