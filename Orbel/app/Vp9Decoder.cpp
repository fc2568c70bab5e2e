/*
 * Turns VP9 samples into RGB images with libvpx. The constructor starts a codec context, which
 * decode() feeds one sample at a time; the pictures that come out go through toImage(), which
 * picks a colour matrix once per picture and applies it to each pixel. VP9 frames build on earlier
 * ones, so samples must arrive in stream order. Failures are left as text in m_error beside a null
 * image.
 */
#include "app/Vp9Decoder.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <algorithm>
#include <cstdint>

namespace {

// Y'CbCr to R'G'B' in 16.16 fixed point: the luma scale and offset, then Cr→R, Cb→G, Cr→G, Cb→B.
struct Matrix
{
    int luma, lumaOffset, crR, cbG, crG, cbB;
};

Matrix matrixFor(vpx_color_space_t space, vpx_color_range_t range, unsigned height)
{
    // A stream that names no colour space is judged by height: 576 lines still gives BT.601, 577
    // gives BT.709.
    if (space == VPX_CS_UNKNOWN)
        space = height > 576 ? VPX_CS_BT_709 : VPX_CS_BT_601;
    const bool full = range == VPX_CR_FULL_RANGE;
    // The cast truncates towards zero, so half is added away from zero first: 255/219 becomes
    // 76309.
    const auto fixed = [](double v) { return int(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
    // Coefficients per colour space for full range; limited range scales luma by 255/219 and
    // chroma by 255/224.
    double kr = 1.402, kbg = 0.344136, krg = 0.714136, kb = 1.772;
    switch (space) {
    case VPX_CS_BT_709:
        kr = 1.5748, kbg = 0.187324, krg = 0.468124, kb = 1.8556;
        break;
    case VPX_CS_BT_2020:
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
    // 32768 is one half in 16.16, so the shifts below round to nearest. Limited-range white, y =
    // 235, gives 219 * 76309 = 16711671, which would shift down to 254; with the half added it
    // gives 255.
    const int l = (y - m.lumaOffset) * m.luma + 32768;
    cb -= 128;
    cr -= 128;
    // Saturated chroma can leave 0..255, and an unclamped value would spill into the neighbouring
    // channel's bits.
    const int r = std::clamp((l + m.crR * cr) >> 16, 0, 255);
    const int g = std::clamp((l - m.cbG * cb - m.crG * cr) >> 16, 0, 255);
    const int b = std::clamp((l + m.cbB * cb) >> 16, 0, 255);
    return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

} // namespace

void Vp9Decoder::Free::operator()(vpx_codec_ctx *context) const
{
    // Releases what the codec allocated inside the context; the struct itself is ours to delete,
    // and only afterwards.
    vpx_codec_destroy(context);
    delete context;
}

Vp9Decoder::Vp9Decoder()
{
    auto context = std::make_unique<vpx_codec_ctx>();
    // One thread: a short clip decodes well ahead of its frames without more, and each extra
    // thread brings buffers of its own.
    vpx_codec_dec_cfg_t config{};
    config.threads = 1;
    // Only a started context moves to m_context, so a null one marks a failed start.
    if (vpx_codec_dec_init(context.get(), vpx_codec_vp9_dx(), &config, 0) == VPX_CODEC_OK)
        m_context.reset(context.release());
    else
        m_error = QStringLiteral("the VP9 decoder could not start: %1").arg(QString::fromUtf8(vpx_codec_error(context.get())));
}

Vp9Decoder::~Vp9Decoder() = default;

QImage Vp9Decoder::decode(QByteArrayView sample)
{
    // Returns before the error is cleared, so the constructor's message survives later calls.
    if (!m_context)
        return {};
    m_error.clear();
    if (sample.isEmpty()
        || vpx_codec_decode(m_context.get(), reinterpret_cast<const uint8_t *>(sample.data()), unsigned(sample.size()),
                            nullptr, 0) != VPX_CODEC_OK) {
        const char *detail = vpx_codec_error_detail(m_context.get());
        m_error = QStringLiteral("a frame could not be decoded: %1%2")
                      .arg(QString::fromUtf8(vpx_codec_error(m_context.get())),
                           detail ? QStringLiteral(" (%1)").arg(QString::fromUtf8(detail)) : QString());
        return {};
    }
    // A superframe may hold hidden frames: the last picture it gives is the one shown.
    QImage shown;
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_image_t *picture = vpx_codec_get_frame(m_context.get(), &iterator)) {
        shown = toImage(*picture);
        if (shown.isNull())
            m_error = QStringLiteral("the video's picture layout (%1) is not one this plays").arg(int(picture->fmt));
    }
    // Null with no error set means the sample held nothing to show, which VideoClip::play passes
    // over without ending the clip.
    return shown;
}

QImage Vp9Decoder::toImage(const vpx_image &picture)
{
    // The loop below reads 8-bit samples with chroma halved both ways; other layouts would be
    // misread.
    if (picture.fmt != VPX_IMG_FMT_I420 && picture.fmt != VPX_IMG_FMT_YV12)
        return {};
    const int width = int(picture.d_w);
    const int height = int(picture.d_h);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const Matrix m = matrixFor(picture.cs, picture.range, picture.d_h);
    // The planes are named by what they hold, whichever comes first in memory.
    const uchar *luma = picture.planes[VPX_PLANE_Y];
    const uchar *u = picture.planes[VPX_PLANE_U];
    const uchar *v = picture.planes[VPX_PLANE_V];
    const int uStride = picture.stride[VPX_PLANE_U];
    const int vStride = picture.stride[VPX_PLANE_V];
    for (int row = 0; row < height; ++row) {
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(row));
        // Rows are stepped by stride, as padding can make them longer than the visible width.
        const uchar *y = luma + row * picture.stride[VPX_PLANE_Y];
        // Two rows share one chroma row: rows 0 and 1 read row 0, and in a picture 5 lines high
        // row 4 reads row 2, the last of three.
        const uchar *uRow = u + (row / 2) * uStride;
        const uchar *vRow = v + (row / 2) * vStride;
        for (int x = 0; x < width; ++x)
            out[x] = rgb(m, y[x], uRow[x / 2], vRow[x / 2]);
    }
    return image;
}
