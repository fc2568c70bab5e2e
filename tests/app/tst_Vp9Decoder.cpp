// The splash clips decoded into pictures whose background meets the splash's own colour without a
// seam, each colour matrix and range turned into the colour it encodes, and data that is not VP9
// refused with a reason.

#include "app/Mp4Samples.h"
#include "app/Vp9Decoder.h"

#include <QColor>
#include <QFile>
#include <QTest>

#include <vpx/vpx_image.h>

#include <algorithm>
#include <memory>

namespace {

// Each channel has to be within the tolerance by itself; alpha is not compared.
bool near(QColor found, QColor expected, int tolerance)
{
    return std::abs(found.red() - expected.red()) <= tolerance && std::abs(found.green() - expected.green()) <= tolerance
           && std::abs(found.blue() - expected.blue()) <= tolerance;
}

// Lets a unique_ptr own an image from vpx_img_alloc, which has to be released with vpx_img_free
// rather than delete.
struct FreeImage
{
    void operator()(vpx_image_t *image) const { vpx_img_free(image); }
};

} // namespace

// The splash test takes real clips through the whole decoder, while colours() hands toImage()
// pictures painted by hand, so a wrong colour can be told from a wrong decoding.
class Vp9DecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesTheSplashes_data();
    void decodesTheSplashes();
    void refusesWhatIsNotVp9();
    void colours_data();
    void colours();
};

void Vp9DecoderTest::decodesTheSplashes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("background");
    QTest::newRow("light") << ":/videos/orbel-splash.mp4" << QColor(0xE0, 0xE2, 0xE4);
    QTest::newRow("dark") << ":/videos/orbel-splash-dark.mp4" << QColor(0x11, 0x14, 0x1A);
}

void Vp9DecoderTest::decodesTheSplashes()
{
    QFETCH(QString, path);
    QFETCH(QColor, background);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The track is asked for each sample out of the same file data it was read from, so `bytes`
    // stays alive and unchanged through the loop.
    const std::optional<Mp4Samples> track = Mp4Samples::read(bytes);
    QVERIFY(track);
    // One decoder takes all the samples in file order, because a VP9 frame may be predicted from
    // those before it.
    Vp9Decoder decoder;
    QVERIFY2(decoder.error().isEmpty(), qPrintable(decoder.error()));
    QList<QImage> pictures;
    for (const Mp4Samples::Sample &sample : track->samples) {
        const QImage picture = decoder.decode(track->bytes(bytes, sample));
        QVERIFY2(decoder.error().isEmpty(), qPrintable(decoder.error()));
        // A sample may give no picture without being an error, since VP9 allows frames that are
        // decoded but not shown; the error is therefore checked apart from the picture.
        if (!picture.isNull())
            pictures.append(picture);
    }
    // At least three quarters of the samples must give a picture: of 48 samples, 36.
    QVERIFY(pictures.size() >= track->samples.size() * 3 / 4);
    for (const QImage &picture : std::as_const(pictures))
        QCOMPARE(picture.size(), track->size);
    // Every corner of every picture is the splash's background; the last one shows the logo.
    for (const QImage &picture : std::as_const(pictures)) {
        // The points lie two pixels in from each edge of a 420 by 530 picture. The tolerance of 4
        // allows for lossy compression.
        for (const QPoint at : {QPoint(2, 2), QPoint(417, 2), QPoint(2, 527), QPoint(417, 527)})
            QVERIFY2(near(picture.pixelColor(at), background, 4), qPrintable(picture.pixelColor(at).name()));
    }
    const QImage &last = pictures.constLast();
    // Counts the logo on every second pixel both ways, 210 × 265 looks at a 420 by 530 picture.
    // Only a channel more than 60 away from the background counts, so compression noise does not
    // pass for a logo.
    int ink = 0;
    for (int y = 0; y < last.height(); y += 2) {
        for (int x = 0; x < last.width(); x += 2)
            ink += !near(last.pixelColor(x, y), background, 60);
    }
    QVERIFY2(ink > 300, qPrintable(QString::number(ink)));
}

void Vp9DecoderTest::refusesWhatIsNotVp9()
{
    Vp9Decoder decoder;
    // The length is given because the data begins with zero bytes, at which a view made from a
    // plain string would end. The 30 bytes include the literal's closing zero.
    QVERIFY(decoder.decode(QByteArrayView("\x00\x00\x00\x01\x67\x42 an H.264 unit, not VP9", 30)).isNull());
    QVERIFY(!decoder.error().isEmpty());
    // Empty data has to be refused with a reason as well, by the decoder that has just refused the
    // first unit.
    QVERIFY(decoder.decode(QByteArrayView()).isNull());
    QVERIFY(!decoder.error().isEmpty());
}

void Vp9DecoderTest::colours_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cb");
    QTest::addColumn<int>("cr");
    // The libvpx constants travel as plain int and are cast back to their enums in colours().
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("range");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("yv12");
    QTest::addColumn<QColor>("expected");
    const int limited = VPX_CR_STUDIO_RANGE;
    const int full = VPX_CR_FULL_RANGE;
    const int bt601 = VPX_CS_BT_601;
    const int bt709 = VPX_CS_BT_709;
    // With the space unknown, the rows expect BT.601 at 530 lines and BT.709 at 720, even though
    // that picture is only 64 pixels wide.
    const int unnamed = VPX_CS_UNKNOWN;
    const QSize sd(420, 530);
    const QSize hd(64, 720);

    // The splash's light background, #E0E2E4, as the encoder writes it (BT.601, limited range).
    QTest::newRow("splash background") << 210 << 129 << 127 << unnamed << limited << sd << false << QColor(0xE0, 0xE2, 0xE4);
    QTest::newRow("splash background, V plane first") << 210 << 129 << 127 << unnamed << limited << sd << true << QColor(0xE0, 0xE2, 0xE4);
    // Limited range stretches 16 to 235 over 0 to 255: (235 − 16) × 255 / 219 = 255, and 16 gives
    // 0 in the next row.
    QTest::newRow("limited white") << 235 << 128 << 128 << bt601 << limited << sd << false << QColor(255, 255, 255);
    QTest::newRow("limited black") << 16 << 128 << 128 << bt601 << limited << sd << false << QColor(0, 0, 0);
    QTest::newRow("BT.601 red") << 81 << 90 << 240 << bt601 << limited << sd << false << QColor(255, 0, 0);
    QTest::newRow("BT.709 red") << 63 << 102 << 240 << bt709 << limited << sd << false << QColor(255, 0, 0);
    QTest::newRow("unnamed HD is BT.709") << 63 << 102 << 240 << unnamed << limited << hd << false << QColor(255, 0, 0);
    QTest::newRow("full-range grey") << 128 << 128 << 128 << bt601 << full << sd << false << QColor(128, 128, 128);
    QTest::newRow("full-range blue") << 29 << 255 << 107 << bt601 << full << sd << false << QColor(0, 0, 255);
    QTest::newRow("odd size") << 235 << 128 << 128 << bt601 << limited << QSize(7, 5) << false << QColor(255, 255, 255);
}

void Vp9DecoderTest::colours()
{
    QFETCH(int, y);
    QFETCH(int, cb);
    QFETCH(int, cr);
    QFETCH(int, space);
    QFETCH(int, range);
    QFETCH(QSize, size);
    QFETCH(bool, yv12);
    QFETCH(QColor, expected);
    // A null first argument has libvpx allocate the image itself. Rows are aligned to 16 bytes, so
    // a stride can exceed the width, as with the 7 pixel picture.
    std::unique_ptr<vpx_image_t, FreeImage> picture(
        vpx_img_alloc(nullptr, yv12 ? VPX_IMG_FMT_YV12 : VPX_IMG_FMT_I420, unsigned(size.width()), unsigned(size.height()), 16));
    QVERIFY(picture);
    picture->cs = vpx_color_space_t(space);
    picture->range = vpx_color_range_t(range);
    // Rounded up, so that an odd last column has its chroma sample: 7 pixels need 4.
    const int chromaWidth = (size.width() + 1) / 2;
    for (int row = 0; row < size.height(); ++row)
        std::fill_n(picture->planes[VPX_PLANE_Y] + row * picture->stride[VPX_PLANE_Y], size.width(), uchar(y));
    for (int row = 0; row < (size.height() + 1) / 2; ++row) {
        // libvpx points the U and V entries at the right planes for either layout, so Cb and Cr
        // need no swap for YV12 here.
        std::fill_n(picture->planes[VPX_PLANE_U] + row * picture->stride[VPX_PLANE_U], chromaWidth, uchar(cb));
        std::fill_n(picture->planes[VPX_PLANE_V] + row * picture->stride[VPX_PLANE_V], chromaWidth, uchar(cr));
    }
    const QImage image = Vp9Decoder::toImage(*picture);
    QCOMPARE(image.size(), size);
    // The first, last and middle pixels; the last one depends on the final chroma row and column.
    for (const QPoint at : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, size.height() / 2)}) {
        const QColor found = image.pixelColor(at);
        QVERIFY2(near(found, expected, 2), qPrintable(QStringLiteral("%1 at (%2, %3), expected %4")
                                                          .arg(found.name()).arg(at.x()).arg(at.y()).arg(expected.name())));
    }
}

QTEST_GUILESS_MAIN(Vp9DecoderTest)
#include "tst_Vp9Decoder.moc"
