#include "app/VideoFrames.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>
#include <cstdint>

namespace {

// The image format a packed RGB frame can be read as, or Invalid.
QImage::Format packedFormat(QVideoFrameFormat::PixelFormat format)
{
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:   // bytes A R G B
        return littleEndian ? QImage::Format_Invalid : QImage::Format_ARGB32;
    case QVideoFrameFormat::Format_BGRA8888:   // bytes B G R A: a little-endian ARGB32
        return littleEndian ? QImage::Format_ARGB32 : QImage::Format_Invalid;
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        return littleEndian ? QImage::Format_ARGB32_Premultiplied : QImage::Format_Invalid;
    case QVideoFrameFormat::Format_BGRX8888:
        return littleEndian ? QImage::Format_RGB32 : QImage::Format_Invalid;
    case QVideoFrameFormat::Format_RGBA8888:
        return QImage::Format_RGBA8888;
    case QVideoFrameFormat::Format_RGBX8888:
        return QImage::Format_RGBX8888;
    default:
        return QImage::Format_Invalid;
    }
}

// Y'CbCr to R'G'B' in 16.16 fixed point: the luma scale and offset, then Cr→R, Cb→G, Cr→G, Cb→B.
struct Matrix
{
    int luma, lumaOffset, crR, cbG, crG, cbB;
};

Matrix matrixFor(const QVideoFrameFormat &format)
{
    auto colorSpace = format.colorSpace();
    if (colorSpace == QVideoFrameFormat::ColorSpace_Undefined)
        colorSpace = format.frameHeight() > 576 ? QVideoFrameFormat::ColorSpace_BT709
                                                 : QVideoFrameFormat::ColorSpace_BT601;
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const auto fixed = [](double v) { return int(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
    // Coefficients per colour space for full range; limited range scales luma by 255/219 and
    // chroma by 255/224.
    double kr = 1.402, kbg = 0.344136, krg = 0.714136, kb = 1.772;
    switch (colorSpace) {
    case QVideoFrameFormat::ColorSpace_BT709:
        kr = 1.5748, kbg = 0.187324, krg = 0.468124, kb = 1.8556;
        break;
    case QVideoFrameFormat::ColorSpace_BT2020:
        kr = 1.4746, kbg = 0.164553, krg = 0.571353, kb = 1.8814;
        break;
    default:
        break;
    }
    const double ls = full ? 1.0 : 255.0 / 219.0;
    const double cs = full ? 1.0 : 255.0 / 224.0;
    return {fixed(ls), full ? 0 : 16, fixed(kr * cs), fixed(kbg * cs), fixed(krg * cs), fixed(kb * cs)};
}

inline uint32_t rgb(const Matrix &m, int y, int cb, int cr)
{
    const int l = (y - m.lumaOffset) * m.luma + 32768;
    cb -= 128;
    cr -= 128;
    const int r = std::clamp((l + m.crR * cr) >> 16, 0, 255);
    const int g = std::clamp((l - m.cbG * cb - m.crG * cr) >> 16, 0, 255);
    const int b = std::clamp((l + m.cbB * cb) >> 16, 0, 255);
    return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// 4:2:0 frames: a luma plane and chroma at half resolution either way, as two planes (I420: U then
// V; YV12: V then U) or one interleaved plane (NV12: U V; NV21: V U).
QImage fromYuv420(const QVideoFrame &mapped, QVideoFrameFormat::PixelFormat format)
{
    const int width = mapped.width();
    const int height = mapped.height();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const Matrix m = matrixFor(mapped.surfaceFormat());
    const uchar *luma = mapped.bits(0);
    const int lumaStride = mapped.bytesPerLine(0);
    const bool interleaved = format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    const uchar *u = nullptr;
    const uchar *v = nullptr;
    int chromaStride = 0;
    int step = 1;
    if (interleaved) {
        const uchar *plane = mapped.bits(1);
        chromaStride = mapped.bytesPerLine(1);
        step = 2;
        u = format == QVideoFrameFormat::Format_NV12 ? plane : plane + 1;
        v = format == QVideoFrameFormat::Format_NV12 ? plane + 1 : plane;
    } else {
        const bool uFirst = format == QVideoFrameFormat::Format_YUV420P;
        u = mapped.bits(uFirst ? 1 : 2);
        v = mapped.bits(uFirst ? 2 : 1);
        chromaStride = mapped.bytesPerLine(1);
    }
    if (!luma || !u || !v)
        return {};
    for (int row = 0; row < height; ++row) {
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(row));
        const uchar *y = luma + row * lumaStride;
        const uchar *uRow = u + (row / 2) * chromaStride;
        const uchar *vRow = v + (row / 2) * chromaStride;
        for (int x = 0; x < width; ++x)
            out[x] = rgb(m, y[x], uRow[(x / 2) * step], vRow[(x / 2) * step]);
    }
    return image;
}

// The texture a frame is drawn with, kept with the node that draws it.
class FrameNode : public QSGNode
{
public:
    explicit FrameNode(QSGImageNode *image)
        : image(image)
    {
        appendChildNode(image);
    }
    QSGImageNode *image;
    std::unique_ptr<QSGTexture> texture;
};

} // namespace

VideoFrames::VideoFrames(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_latest->item = this;
}

VideoFrames::~VideoFrames()
{
    // A frame being delivered right now finds the item gone and posts nothing.
    QMutexLocker lock(&m_latest->mutex);
    m_latest->item = nullptr;
}

QVideoSink *VideoFrames::videoSink()
{
    if (m_sink)
        return m_sink;
    m_sink = new QVideoSink(this);
    // Frames may arrive on the media pipeline's thread: each is converted there, and the item is
    // told on its own thread that one is waiting (once, however many arrive before it looks).
    std::shared_ptr<Latest> latest = m_latest;
    connect(m_sink, &QVideoSink::videoFrameChanged, m_sink, [latest](const QVideoFrame &frame) {
        // A stopped or ended player sends an empty frame: the last picture stays.
        if (!frame.isValid())
            return;
        QImage image = toImage(frame);
        if (image.isNull())
            return;
        QMutexLocker lock(&latest->mutex);
        latest->image = std::move(image);
        if (latest->item && !std::exchange(latest->fresh, true))
            QMetaObject::invokeMethod(latest->item, &VideoFrames::frameArrived, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    return m_sink;
}

void VideoFrames::frameArrived()
{
    {
        QMutexLocker lock(&m_latest->mutex);
        m_shown = m_latest->image;
        m_latest->fresh = false;
    }
    m_frameChanged = true;
    update();
    if (!m_hasFrame) {
        m_hasFrame = true;
        emit hasFrameChanged();
    }
}

QImage VideoFrames::toImage(const QVideoFrame &frame)
{
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const QImage::Format packed = packedFormat(format);
    const bool yuv420 = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12
                        || format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    if (packed == QImage::Format_Invalid && !yuv420)
        return frame.toImage();
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    QImage image;
    if (yuv420)
        image = fromYuv420(mapped, format);
    else
        image = QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), packed).copy();
    mapped.unmap();
    return image;
}

QSGNode *VideoFrames::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<FrameNode *>(old);
    if (m_shown.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new FrameNode(window()->createImageNode());
        node->image->setFiltering(QSGTexture::Linear);
        m_frameChanged = true;
    }
    if (m_frameChanged) {
        m_frameChanged = false;
        std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(m_shown));
        node->image->setTexture(texture.get());
        node->texture = std::move(texture);   // the earlier frame's texture goes now
    }
    // Scaled to fit, aspect kept, centred.
    const QSizeF fitted = QSizeF(m_shown.size()).scaled(size(), Qt::KeepAspectRatio);
    node->image->setRect(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                                fitted.height()));
    node->image->setSourceRect(QRectF(QPointF(0, 0), QSizeF(m_shown.size())));
    return node;
}
