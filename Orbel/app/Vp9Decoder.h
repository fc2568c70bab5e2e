#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <memory>

struct vpx_codec_ctx;
struct vpx_image;

// Decodes a VP9 stream, one coded sample at a time in decoding order, into pictures.
// Used from one thread at a time.
class Vp9Decoder
{
public:
    Vp9Decoder();
    ~Vp9Decoder();
    Vp9Decoder(const Vp9Decoder &) = delete;
    Vp9Decoder &operator=(const Vp9Decoder &) = delete;

    // The picture `sample` shows; a null image for a sample that shows none (a reference frame
    // kept for later ones) or that could not be decoded, which `error()` then names.
    QImage decode(QByteArrayView sample);
    QString error() const { return m_error; }

    // An 8-bit 4:2:0 picture as RGB, through the colour matrix it names (BT.601 for pictures up to
    // 576 lines and BT.709 above when it names none) and its range. Null for other layouts.
    static QImage toImage(const vpx_image &picture);

private:
    struct Free
    {
        void operator()(vpx_codec_ctx *context) const;
    };
    std::unique_ptr<vpx_codec_ctx, Free> m_context;
    QString m_error;
};
