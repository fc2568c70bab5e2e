// Effect images: what each operation draws, which sources load, and the cache.
#include "common/Standin.h"
#include "design/EffectImageProvider.h"
#include "design/EffectImages.h"
#include "design/ImageEffects.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A point of an image and the alpha range expected there, the point in fractions of the size.
struct Probe
{
    // Both coordinates must stay below 1. They are multiplied by the size and cut to a pixel
    // index, so 0.999 of 30 is pixel 29, the last one, while 1.0 would fall outside.
    QPointF at;
    int minAlpha;
    int maxAlpha;
};
using Probes = QList<Probe>;

// The id part of an effect address, as the engine hands it to the provider.
QString idOf(const QUrl &address)
{
    return address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

// The outcome of one request: an image on success, or a null image with the reason in error.
struct Answer
{
    QImage image;
    QString error;
};

// Plays the part of the QML engine: asks the provider, waits for finished and only then takes the
// texture. The spy is attached after the request, so this relies on the answer coming through the
// event loop and not from inside requestImageResponse().
Answer request(const QUrl &address, QSize requested = {})
{
    EffectImageProvider provider;
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(idOf(address), requested));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    // wait() returns false when ten seconds pass without the signal, which then reads as a failed
    // load and does not hang the test.
    if (!finished.wait(10'000))
        return {{}, QStringLiteral("timed out")};
    // A failed response may give no factory; the image is then null and errorString() tells why.
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return {factory ? factory->image() : QImage(), response->errorString()};
}

// A white square on a transparent field, `side` pixels with the square in its middle half.
QImage squareOnClear(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With a side of 80 the white covers pixels 20 to 59 both ways. The temporary painter ends
    // with this statement, so the image is free to be returned.
    QPainter(&image).fillRect(side / 4, side / 4, side / 2, side / 2, Qt::white);
    return image;
}

// Draws a nine-patch the way BorderImage does: corners as they are, edges and middle stretched.
QImage stretchNinePatch(const QImage &patch, int border, QSize target)
{
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The lines that cut the patch into three columns; the arrays below do the same for its rows
    // and for the target. A 45-pixel patch with a border of 22 is cut at 0, 22, 23 and 45, and a
    // target of 260 at 0, 22, 238 and 260, so only the middle pixel is stretched.
    const int sx[] = {0, border, patch.width() - border, patch.width()};
    const int sy[] = {0, border, patch.height() - border, patch.height()};
    const int tx[] = {0, border, target.width() - border, target.width()};
    const int ty[] = {0, border, target.height() - border, target.height()};
    // A QRect made from two points includes its second point, hence the - 1 on the far corners;
    // without it neighbouring parts would overlap by a pixel.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            painter.drawImage(QRect(QPoint(tx[i], ty[j]), QPoint(tx[i + 1] - 1, ty[j + 1] - 1)), patch,
                              QRect(QPoint(sx[i], sy[j]), QPoint(sx[i + 1] - 1, sy[j + 1] - 1)));
    return out;
}

} // namespace

class EffectImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void operations_data();
    void operations();
    void refusedSources_data();
    void refusedSources();
    void failedLoadsGiveNoImage_data();
    void failedLoadsGiveNoImage();
    void blurSpreadsAnEdge();
    void ninePatchStretchesToTheShadowOfAnyLargerShape();
    void cacheHitDoesNoWork();
    void concurrentRequestsShareOneLoad();
    void cancelledRequestIsAnsweredWithoutWork();

private:
    // The key becomes part of the path, so a test that counts loads can use artwork that no other
    // test has asked for.
    QUrl art(const QString &key = QStringLiteral("cover")) const
    {
        return QUrl(m_standin->url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/%1/300x300.png").arg(key));
    }

    std::unique_ptr<Standin> m_standin;
    EffectImages m_images{nullptr};
};

void EffectImagesTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
}

// Runs before every row. Images, faults and recorded requests start empty, but preparedCount() is
// not reset, so tests compare it with a value read beforehand.
void EffectImagesTest::init()
{
    EffectImageProvider::clearCache();
    m_standin->clearFaults();
    m_standin->clearRequests();
}

void EffectImagesTest::operations_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Probes>("probes");
    QTest::addColumn<QColor>("tint");   // invalid: no colour check

    const QUrl photo(QStringLiteral("qrc:/hero/158.jpg"));
    const QUrl icon(QStringLiteral("qrc:/icons/toast/checkmark.circle.fill.svg"));
    // The corner probes fall on pixels 1 and 99, outside the arc of a 20-pixel radius. The last
    // probe is on row 0 half way along, where the edge is straight and has to be fully opaque.
    QTest::newRow("rounded corners, cover over http")
        << m_images.rounded(art(), 100, 100, 20) << QSize() << QSize(100, 100)
        << Probes{{{0.01, 0.01}, 0, 0}, {{0.99, 0.99}, 0, 0}, {{0.5, 0.5}, 255, 255}, {{0.5, 0.005}, 255, 255}}
        << QColor();
    // A radius of half the side makes a circle. Pixel (12, 12) is about 53 from the centre, beyond
    // the radius of 50, so it is clear. The probes at the rim allow alpha from 200 because the
    // edge is smoothed.
    QTest::newRow("circle, the app's own photograph")
        << m_images.rounded(photo, 100, 100, 50) << QSize() << QSize(100, 100)
        << Probes{{{0.12, 0.12}, 0, 0}, {{0.5, 0.5}, 255, 255}, {{0.5, 0.01}, 200, 255}, {{0.01, 0.5}, 200, 255}}
        << QColor();
    // At twice the points the radius doubles too: (8, 8) is inside a 20-pixel corner but outside a 40.
    QTest::newRow("made at the requested pixels, radius scaled")
        << m_images.rounded(art(), 100, 100, 20) << QSize(200, 200) << QSize(200, 200)
        << Probes{{{0.04, 0.04}, 0, 0}, {{0.5, 0.5}, 255, 255}} << QColor();
    // A requested height of 0 means it was not given: 320 is twice the width of 160, so the height
    // becomes twice 80.
    QTest::newRow("one requested side gives the other by aspect")
        << m_images.rounded(photo, 160, 80, 8) << QSize(320, 0) << QSize(320, 160)
        << Probes{{{0.5, 0.5}, 255, 255}} << QColor();
    // A deviation of 16 pixels: the image comes at a quarter of the size, for the view to scale.
    QTest::newRow("blurred, opaque to its edges")
        << m_images.blurred(art(), 120, 60, 48, 1.5) << QSize() << QSize(30, 15)
        << Probes{{{0, 0}, 255, 255}, {{0.999, 0.999}, 255, 255}, {{0.5, 0.5}, 255, 255}} << QColor();
    // A 40-point shape with a blur of 9 and no spread: 10 points of margin on each side.
    QTest::newRow("box shadow of one size")
        << m_images.boxShadowSized(40, 40, 8, 9, 0, QColor(0, 0, 0, 128)) << QSize() << QSize(60, 60)
        << Probes{{{0, 0}, 0, 2}, {{0.5, 0.5}, 120, 128}, {{0.5, 0.01}, 0, 20}} << QColor(Qt::black);
    // The result is 14 pixels larger each way than the icon, which leaves room for the blur around
    // it. The second probe lands on row 9, near the top of the symbol, where only some shadow is
    // certain.
    QTest::newRow("shadow of an image's alpha")
        << m_images.shadowOf(icon, 48, 48, 6, QColor(255, 0, 0, 255)) << QSize() << QSize(62, 62)
        << Probes{{{0, 0}, 0, 0}, {{0.5, 0.16}, 40, 255}} << QColor(Qt::red);
    // The symbol's shape is kept and its colour replaced. The probe on row 2 is near the smoothed
    // rim, hence the wide alpha range.
    QTest::newRow("tinted symbol")
        << m_images.tinted(icon, 32, 32, QColor(34, 197, 94)) << QSize() << QSize(32, 32)
        << Probes{{{0.02, 0.02}, 0, 0}, {{0.5, 0.09}, 100, 255}} << QColor(34, 197, 94);
}

void EffectImagesTest::operations()
{
    QFETCH(QUrl, address);
    QFETCH(QSize, requested);
    QFETCH(QSize, size);
    QFETCH(Probes, probes);
    QFETCH(QColor, tint);
    QVERIFY(!address.isEmpty());
    const Answer answer = request(address, requested);
    QVERIFY2(!answer.image.isNull(), qPrintable(answer.error));
    QCOMPARE(answer.image.size(), size);
    for (const Probe &probe : probes) {
        // The conversion cuts off the fraction: 0.005 of 100 is row 0.
        const QPoint at(int(probe.at.x() * size.width()), int(probe.at.y() * size.height()));
        const int alpha = qAlpha(answer.image.pixel(at));
        QVERIFY2(alpha >= probe.minAlpha && alpha <= probe.maxAlpha,
                 qPrintable(QStringLiteral("alpha %1 at (%2, %3)").arg(alpha).arg(at.x()).arg(at.y())));
    }
    if (tint.isValid()) {
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // The pixels hold colours multiplied by their alpha, which has to be divided out
                // before they can be compared with the tint.
                const QColor seen = QColor::fromRgba(qUnpremultiply(answer.image.pixel(x, y)));
                // Fainter pixels hold their colour too coarsely. At alpha 64 one step of a stored
                // channel is about 4 in the full colour, so rounding costs about 2 and stays
                // within the tolerance of 3; at alpha 10 one step would be about 25.
                if (seen.alpha() < 64)
                    continue;
                QVERIFY2(std::abs(seen.red() - tint.red()) <= 3 && std::abs(seen.green() - tint.green()) <= 3
                             && std::abs(seen.blue() - tint.blue()) <= 3,
                         qPrintable(QStringLiteral("%1 at (%2, %3)").arg(seen.name()).arg(x).arg(y)));
            }
        }
    }
}

// Sources must be refused in two places: the address builder returns an empty URL, and the
// provider answers with an error when it is asked directly.
void EffectImagesTest::refusedSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("a local file") << "file:///etc/hostname";
    QTest::newRow("another scheme") << "ftp://127.0.0.1/cover.png";
    QTest::newRow("inline data") << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("a relative path") << "cover.png";
    QTest::newRow("http without a host") << "http:///cover.png";
    QTest::newRow("nothing") << "";
}

void EffectImagesTest::refusedSources()
{
    QFETCH(QString, source);
    const QUrl url(source);
    QVERIFY(m_images.rounded(url, 40, 40, 8).isEmpty());
    QVERIFY(m_images.blurred(url, 40, 40, 8).isEmpty());
    QVERIFY(m_images.shadowOf(url, 40, 40, 8, Qt::black).isEmpty());
    QVERIFY(m_images.tinted(url, 40, 40, Qt::black).isEmpty());

    // An address written by hand around the same source gets no further.
    const QByteArray encoded = source.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The source travels in src as unpadded base64url text. Building the address here goes round
    // m_images, so the refusal below has to come from the provider's own check.
    const QUrl forged(QStringLiteral("image://effect/rounded?w=40&h=40&r=8&src=") + QString::fromLatin1(encoded));
    const Answer answer = request(forged);
    QVERIFY(answer.image.isNull());
    QVERIFY(!answer.error.isEmpty());
}

void EffectImagesTest::failedLoadsGiveNoImage_data()
{
    // 0: no fault is set, and the source fails by itself.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("source");   // empty: the stand-in's artwork
    QTest::newRow("server error") << 500 << QByteArray("oops") << QString();
    QTest::newRow("not found") << 404 << QByteArray() << QString();
    // The transfer succeeds here; it is the decoding that has to fail.
    QTest::newRow("an answer that is not an image") << 200 << QByteArray("<html>hello</html>") << QString();
    QTest::newRow("a resource that does not exist") << 0 << QByteArray() << "qrc:/hero/none.jpg";
}

void EffectImagesTest::failedLoadsGiveNoImage()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, source);
    if (status != 0)
        m_standin->fault(QStringLiteral("backend"), "GET", "/media/art/*", status, body);
    // Its own address: the disk cache would answer one that loaded before.
    const QString key = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    // The key is made from the row's name, for example "not-found", so no two rows ask for the
    // same artwork.
    const QUrl address = m_images.rounded(source.isEmpty() ? art(key) : QUrl(source), 40, 40, 8);
    QVERIFY(!address.isEmpty());
    const int before = EffectImageProvider::preparedCount();
    const Answer answer = request(address);
    QVERIFY(answer.image.isNull());
    QVERIFY(!answer.error.isEmpty());
    // A failed load does not count as a prepared image.
    QCOMPARE(EffectImageProvider::preparedCount(), before);
}

void EffectImagesTest::blurSpreadsAnEdge()
{
    const QImage sharp = squareOnClear(80);
    const QImage soft = ImageEffects::blurred(sharp, 4, ImageEffects::Edges::transparent);
    // The blur does not enlarge the image; a caller that wants room for a shadow has to add the
    // margin itself.
    QCOMPARE(soft.size(), sharp.size());
    // Outside the square's edge (x = 20) the blur reaches out; inside, it eats in; far away it
    // leaves both alone.
    QVERIFY(qAlpha(soft.pixel(17, 40)) > 30);
    QVERIFY(qAlpha(soft.pixel(22, 40)) < 225);
    // Column 2 is 18 pixels from the square's edge and the centre 20, both out of reach of a blur
    // of 4.
    QCOMPARE(qAlpha(soft.pixel(2, 40)), 0);
    QCOMPARE(qAlpha(soft.pixel(40, 40)), 255);
    // A wide blur on an opaque image keeps it opaque to its border.
    QImage field(64, 64, QImage::Format_ARGB32_Premultiplied);
    field.fill(Qt::darkBlue);
    // With extend, the pixels beyond the border count as more of the image. With transparent, the
    // corner would mix in clear pixels and lose alpha.
    const QImage wide = ImageEffects::blurred(field, 20, ImageEffects::Edges::extend);
    QCOMPARE(qAlpha(wide.pixel(0, 0)), 255);
    // The blur of a single colour is that same colour, so any difference would be a rounding or
    // weighting error.
    QCOMPARE(wide.pixel(0, 0), field.pixel(0, 0));
}

void EffectImagesTest::ninePatchStretchesToTheShadowOfAnyLargerShape()
{
    const QColor color(0, 0, 0, 36);
    // Each shadow is drawn twice for every shape, once directly at full size and once stretched
    // from its small patch, and the two must agree.
    for (const ImageEffects::BoxShadow geometry : {ImageEffects::BoxShadow{16, 9, 0}, ImageEffects::BoxShadow{6, 1, 0},
                                                   ImageEffects::BoxShadow{12, 12, 2}}) {
        // A default size in place of a shape asks for the patch itself, a square of patchSide()
        // pixels.
        const QImage patch = ImageEffects::boxShadow(geometry, {}, color);
        QCOMPARE(patch.size(), QSize(geometry.patchSide(), geometry.patchSide()));
        for (const QSizeF shape : {QSizeF(240, 120), QSizeF(90, 300)}) {
            // The precondition for stretching: the shape has to be large enough to have straight
            // edges between its corners.
            QVERIFY(geometry.stretches(shape));
            const QImage exact = ImageEffects::boxShadow(geometry, shape, color);
            const int margin = geometry.margin();
            // The shadow reaches beyond the shape by the margin on each of the four sides, so it
            // is added twice in each direction.
            QCOMPARE(exact.size(), (shape + QSizeF(2 * margin, 2 * margin)).toSize());
            const QImage stretched = stretchNinePatch(patch, geometry.border(), exact.size());
            // The largest alpha difference over all the pixels. Up to 2 is accepted, because
            // scaling and rounding do not give exactly the directly drawn values.
            int worst = 0;
            for (int y = 0; y < exact.height(); ++y)
                for (int x = 0; x < exact.width(); ++x)
                    worst = std::max(worst, std::abs(qAlpha(exact.pixel(x, y)) - qAlpha(stretched.pixel(x, y))));
            QVERIFY2(worst <= 2, qPrintable(QStringLiteral("alpha differs by %1").arg(worst)));
        }
    }
    // A circle has no straight edge to stretch.
    QVERIFY(!(ImageEffects::BoxShadow{18, 5, 0}.stretches(QSizeF(36, 36))));
}

void EffectImagesTest::cacheHitDoesNoWork()
{
    const QUrl address = m_images.rounded(art(QStringLiteral("cached")), 64, 64, 12);
    // The count runs on across tests, so only its growth from here means anything.
    const int before = EffectImageProvider::preparedCount();
    const Answer first = request(address, QSize(64, 64));
    QVERIFY(!first.image.isNull());
    QCOMPARE(EffectImageProvider::preparedCount(), before + 1);
    const Answer second = request(address, QSize(64, 64));
    QCOMPARE(EffectImageProvider::preparedCount(), before + 1);
    // Equal cache keys mean that both answers share the same pixel data; two images drawn alike
    // would have different keys.
    QCOMPARE(second.image.cacheKey(), first.image.cacheKey());
    // The artwork was fetched once for both answers.
    QCOMPARE(m_standin->requests(QStringLiteral("backend")).size(), 1);
    // Another pixel size is another image.
    const Answer larger = request(address, QSize(128, 128));
    QCOMPARE(larger.image.size(), QSize(128, 128));
    // The pixel size is part of what identifies a cached image, so the larger one is prepared
    // anew.
    QCOMPARE(EffectImageProvider::preparedCount(), before + 2);
}

void EffectImagesTest::concurrentRequestsShareOneLoad()
{
    // Holds the first load back for 300 ms, so that it is still under way when the second request
    // comes.
    m_standin->delay(QStringLiteral("backend"), "GET", "/media/art/*", 300);
    const QUrl address = m_images.blurred(art(QStringLiteral("shared")), 80, 80, 12);
    EffectImageProvider provider;
    const int before = EffectImageProvider::preparedCount();
    std::unique_ptr<QQuickImageResponse> one(provider.requestImageResponse(idOf(address), {}));
    std::unique_ptr<QQuickImageResponse> two(provider.requestImageResponse(idOf(address), {}));
    // Both spies are in place before the event loop runs, so neither signal can be missed.
    QSignalSpy firstDone(one.get(), &QQuickImageResponse::finished);
    QSignalSpy secondDone(two.get(), &QQuickImageResponse::finished);
    QVERIFY(firstDone.wait(10'000));
    // The second answer may already have come during the first wait. Waiting for it again would
    // then time out, so the count is looked at first.
    QVERIFY(secondDone.count() == 1 || secondDone.wait(10'000));
    QCOMPARE(EffectImageProvider::preparedCount(), before + 1);
    QCOMPARE(m_standin->requests(QStringLiteral("backend")).size(), 1);
    std::unique_ptr<QQuickTextureFactory> a(one->textureFactory());
    std::unique_ptr<QQuickTextureFactory> b(two->textureFactory());
    QVERIFY(a && b);
    // Both responses hand out the same image data, not two results of equal work.
    QCOMPARE(a->image().cacheKey(), b->image().cacheKey());
}

void EffectImagesTest::cancelledRequestIsAnsweredWithoutWork()
{
    // The delay keeps the load from finishing before cancel() is called.
    m_standin->delay(QStringLiteral("backend"), "GET", "/media/art/*", 300);
    const QUrl address = m_images.blurred(art(QStringLiteral("dropped")), 80, 80, 12);
    EffectImageProvider provider;
    const int before = EffectImageProvider::preparedCount();
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(idOf(address), {}));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    response->cancel();
    // The engine still waits for its answer after cancelling.
    QVERIFY(finished.wait(10'000));
    // The answer to a cancelled request is an error, so the engine has no image to show.
    QVERIFY(!response->errorString().isEmpty());
    QCOMPARE(EffectImageProvider::preparedCount(), before);
    // Asked again, it is made.
    QVERIFY(!request(address).image.isNull());
    // The cancelled attempt left nothing behind that would answer this request or block it: the
    // image is prepared once, now.
    QCOMPARE(EffectImageProvider::preparedCount(), before + 1);
}

QTEST_MAIN(EffectImagesTest)
#include "tst_EffectImages.moc"
