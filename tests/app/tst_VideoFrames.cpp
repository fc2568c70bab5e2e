// The splash's frames drawn as images: each pixel format the media pipeline may deliver turns into
// the colour it encodes, so the video's background meets the splash's own without a seam.

#include "app/VideoFrames.h"

#include <QColor>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>

namespace {

// A frame of one colour: Y'CbCr for the 4:2:0 formats, or the given RGB for the packed ones.
QVideoFrame solidFrame(QVideoFrameFormat::PixelFormat pixelFormat, int y, int cb, int cr, QColor rgb,
                       QVideoFrameFormat::ColorRange range, QVideoFrameFormat::ColorSpace space, QSize size)
{
    // Range and matrix go into the format before the frame is built, because the frame keeps its
    // own copy; set later, they would not reach it.
    QVideoFrameFormat format(size, pixelFormat);
    format.setColorRange(range);
    format.setColorSpace(space);
    QVideoFrame frame(format);
    // A frame that cannot be mapped comes back as an invalid one, which colours() catches with
    // isValid().
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int w = size.width(), h = size.height();
    switch (pixelFormat) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12: {
        // Plane 1 holds Cb in YUV420P but Cr in YV12, so the same pair of values is written to
        // swapped planes.
        const bool uFirst = pixelFormat == QVideoFrameFormat::Format_YUV420P;
        // Rows are found by bytesPerLine, not by width, since a row may be padded beyond its last
        // pixel.
        for (int row = 0; row < h; ++row)
            std::fill_n(frame.bits(0) + row * frame.bytesPerLine(0), w, uchar(y));
        // Chroma has half the rows and columns, rounded up: a 7 by 5 picture has 4 by 3 samples.
        // Rounding down would leave the last column and row unwritten.
        for (int row = 0; row < (h + 1) / 2; ++row) {
            std::fill_n(frame.bits(1) + row * frame.bytesPerLine(1), (w + 1) / 2, uchar(uFirst ? cb : cr));
            std::fill_n(frame.bits(2) + row * frame.bytesPerLine(2), (w + 1) / 2, uchar(uFirst ? cr : cb));
        }
        break;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        const bool uFirst = pixelFormat == QVideoFrameFormat::Format_NV12;
        for (int row = 0; row < h; ++row)
            std::fill_n(frame.bits(0) + row * frame.bytesPerLine(0), w, uchar(y));
        for (int row = 0; row < (h + 1) / 2; ++row) {
            uchar *line = frame.bits(1) + row * frame.bytesPerLine(1);
            // One plane carries the chroma as pairs, Cb first in NV12 and Cr first in NV21; 420
            // pixels across make 210 pairs.
            for (int x = 0; x < (w + 1) / 2; ++x) {
                line[2 * x] = uchar(uFirst ? cb : cr);
                line[2 * x + 1] = uchar(uFirst ? cr : cb);
            }
        }
        break;
    }
    default: {   // BGRA: bytes B, G, R, A
        for (int row = 0; row < h; ++row) {
            uchar *line = frame.bits(0) + row * frame.bytesPerLine(0);
            for (int x = 0; x < w; ++x) {
                line[4 * x] = uchar(rgb.blue());
                line[4 * x + 1] = uchar(rgb.green());
                line[4 * x + 2] = uchar(rgb.red());
                line[4 * x + 3] = 255;
            }
        }
    }
    }
    // The mapping for writing has to end before a reader can map the frame.
    frame.unmap();
    return frame;
}

} // namespace

class VideoFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
};

void VideoFramesTest::colours_data()
{
    // Column names and types must match the QFETCH lines of colours(), which looks them up at run
    // time.
    QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cb");
    QTest::addColumn<int>("cr");
    QTest::addColumn<QVideoFrameFormat::ColorRange>("range");
    QTest::addColumn<QVideoFrameFormat::ColorSpace>("space");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("expected");
    const auto limited = QVideoFrameFormat::ColorRange_Video;
    const auto full = QVideoFrameFormat::ColorRange_Full;
    // The background rows name neither range nor matrix, so they check what is assumed then. Read
    // as limited BT.601, 210/129/127 gives a grey of 1.164 × 194 = 225.9; Cr one below 128 takes
    // 1.6 from red and Cb one above adds 2.0 to blue, which rounds to 224, 226, 228, or #E0E2E4.
    const auto unknownRange = QVideoFrameFormat::ColorRange_Unknown;
    const auto bt601 = QVideoFrameFormat::ColorSpace_BT601;
    const auto bt709 = QVideoFrameFormat::ColorSpace_BT709;
    const auto unnamed = QVideoFrameFormat::ColorSpace_Undefined;
    const QSize sd(420, 530);
    const QSize hd(64, 720);
    const QColor none;

    // The splash's light background, #E0E2E4, as the encoder writes it (BT.601, limited range).
    QTest::newRow("splash background, I420") << QVideoFrameFormat::Format_YUV420P << 210 << 129 << 127 << unknownRange << unnamed << sd << QColor(0xE0, 0xE2, 0xE4);
    // The same colour in the other plane orders. Taking Cb for Cr would give a red near 227 and a
    // blue near 224, 3 and 4 away from what is expected and so outside the tolerance of 2.
    QTest::newRow("splash background, YV12") << QVideoFrameFormat::Format_YV12 << 210 << 129 << 127 << unknownRange << unnamed << sd << QColor(0xE0, 0xE2, 0xE4);
    QTest::newRow("splash background, NV12") << QVideoFrameFormat::Format_NV12 << 210 << 129 << 127 << unknownRange << unnamed << sd << QColor(0xE0, 0xE2, 0xE4);
    QTest::newRow("splash background, NV21") << QVideoFrameFormat::Format_NV21 << 210 << 129 << 127 << unknownRange << unnamed << sd << QColor(0xE0, 0xE2, 0xE4);
    QTest::newRow("limited white") << QVideoFrameFormat::Format_YUV420P << 235 << 128 << 128 << limited << bt601 << sd << QColor(255, 255, 255);
    QTest::newRow("limited black") << QVideoFrameFormat::Format_YUV420P << 16 << 128 << 128 << limited << bt601 << sd << QColor(0, 0, 0);
    QTest::newRow("BT.601 red") << QVideoFrameFormat::Format_YUV420P << 81 << 90 << 240 << limited << bt601 << sd << QColor(255, 0, 0);
    // The matrix shows here: red is 1.164 × 47 + 1.793 × 112, about 255, with BT.709, but only
    // about 233 with the BT.601 factor of 1.596.
    QTest::newRow("BT.709 red") << QVideoFrameFormat::Format_NV12 << 63 << 102 << 240 << limited << bt709 << sd << QColor(255, 0, 0);
    QTest::newRow("unnamed HD is BT.709") << QVideoFrameFormat::Format_NV12 << 63 << 102 << 240 << limited << unnamed << hd << QColor(255, 0, 0);
    QTest::newRow("full-range grey") << QVideoFrameFormat::Format_YUV420P << 128 << 128 << 128 << full << bt601 << sd << QColor(128, 128, 128);
    // In full range luma is used as it stands: blue is 29 + 1.772 × 127, about 254.
    QTest::newRow("full-range blue") << QVideoFrameFormat::Format_YUV420P << 29 << 255 << 107 << full << bt601 << sd << QColor(0, 0, 255);
    QTest::newRow("odd size") << QVideoFrameFormat::Format_YUV420P << 235 << 128 << 128 << limited << bt601 << QSize(7, 5) << QColor(255, 255, 255);
    // The Y, Cb and Cr columns are unused for packed pixels. Three different channel values make a
    // wrong byte order visible.
    QTest::newRow("packed BGRA") << QVideoFrameFormat::Format_BGRA8888 << 0 << 0 << 0 << full << bt601 << sd << QColor(0x12, 0x34, 0x56);
}

void VideoFramesTest::colours()
{
    QFETCH(QVideoFrameFormat::PixelFormat, format);
    QFETCH(int, y);
    QFETCH(int, cb);
    QFETCH(int, cr);
    QFETCH(QVideoFrameFormat::ColorRange, range);
    QFETCH(QVideoFrameFormat::ColorSpace, space);
    QFETCH(QSize, size);
    QFETCH(QColor, expected);
    // The expected colour is also the input of the packed row; the planar formats ignore it.
    const QVideoFrame frame = solidFrame(format, y, cb, cr, expected, range, space, size);
    QVERIFY(frame.isValid());
    const QImage image = VideoFrames::toImage(frame);
    QCOMPARE(image.size(), size);
    // The last pixel lies at the end of the last row and uses the last chroma sample, so wrong
    // strides or rounding show there: in the 7 by 5 picture it is (6, 4), with chroma (3, 2).
    for (const QPoint at : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, size.height() / 2)}) {
        const QColor found = image.pixelColor(at);
        // Two steps a channel leave room for the rounding of 8-bit Y'CbCr.
        QVERIFY2(std::abs(found.red() - expected.red()) <= 2 && std::abs(found.green() - expected.green()) <= 2
                     && std::abs(found.blue() - expected.blue()) <= 2,
                 qPrintable(QStringLiteral("%1 at (%2, %3), expected %4")
                                .arg(found.name()).arg(at.x()).arg(at.y()).arg(expected.name())));
    }
}

QTEST_GUILESS_MAIN(VideoFramesTest)
#include "tst_VideoFrames.moc"
