#include "app/VideoClip.h"

#include "app/Mp4Samples.h"
#include "app/Vp9Decoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QUrl>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace {

// What the worker decodes from: the file, where its samples lie, and the decoder's state.
struct Decoding
{
    QByteArray file;
    Mp4Samples track;
    Vp9Decoder decoder;
};

// The clip read and its sample tables checked, or why it cannot be played. On a worker: the file
// may be large, or on a slow disk.
struct Opened
{
    std::shared_ptr<Decoding> decoding;
    QString error;
};

Opened readClip(std::shared_ptr<QFile> file)
{
    auto decoding = std::make_shared<Decoding>();
    decoding->file = file->readAll();
    QString error;
    std::optional<Mp4Samples> track = Mp4Samples::read(decoding->file, &error);
    if (!track)
        return {nullptr, error};
    if (track->codec != "vp09")
        return {nullptr, QStringLiteral("its video is %1, not VP9").arg(QString::fromLatin1(track->codec))};
    decoding->track = std::move(*track);
    return {decoding, {}};
}

QImage decodeSample(std::shared_ptr<Decoding> decoding, qsizetype index)
{
    return decoding->decoder.decode(decoding->track.bytes(decoding->file, decoding->track.samples.at(index)));
}

QString filePath(const QString &source)
{
    const QUrl url(source);
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    return source;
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

VideoClip::VideoClip(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

VideoClip::~VideoClip() = default;

void VideoClip::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    const quint64 generation = ++m_generation;
    if (!source.isEmpty())
        play(source, generation);
}

QCoro::Task<> VideoClip::play(QString source, quint64 generation)
{
    QPointer<VideoClip> self(this);
    const auto stillWanted = [&] { return self && self->m_generation == generation; };
    const auto fail = [&](const QString &why) {
        qWarning().noquote() << "video" << source << "could not be played:" << why;
        emit self->ended();
    };

    // Opened here, so that a missing file ends the clip at once; read on a worker.
    auto file = std::make_shared<QFile>(filePath(source));
    if (!file->open(QIODevice::ReadOnly)) {
        fail(file->errorString());
        co_return;
    }
    QFuture<Opened> opening = QtConcurrent::run(&readClip, std::move(file));
    const Opened opened = co_await opening;
    if (!stillWanted())
        co_return;
    if (!opened.decoding) {
        fail(opened.error);
        co_return;
    }
    const std::shared_ptr<Decoding> decoding = opened.decoding;

    // Each frame shows at its time from the first one's showing; a late frame shows at once.
    QElapsedTimer clock;
    const Mp4Samples &samples = decoding->track;
    for (qsizetype i = 0; i < samples.samples.size(); ++i) {
        // A named future over a plain function, the shared state passed by value (see
        // CoverLightness::measure).
        QFuture<QImage> decoded = QtConcurrent::run(&decodeSample, decoding, i);
        QImage image = co_await decoded;
        if (!stillWanted())
            co_return;
        if (image.isNull() && !decoding->decoder.error().isEmpty()) {
            fail(decoding->decoder.error());
            co_return;
        }
        if (!clock.isValid()) {
            clock.start();
        } else {
            const qint64 wait = samples.milliseconds(samples.samples.at(i).start) - clock.elapsed();
            if (wait > 0) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
                if (!stillWanted())
                    co_return;
            }
        }
        if (!image.isNull())
            self->show(std::move(image));
    }
    if (!samples.samples.isEmpty()) {
        const Mp4Samples::Sample &last = samples.samples.constLast();
        const qint64 wait = samples.milliseconds(last.start + last.duration) - clock.elapsed();
        if (wait > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
            if (!stillWanted())
                co_return;
        }
    }
    emit self->ended();
}

void VideoClip::show(QImage image)
{
    m_shown = std::move(image);
    m_frameChanged = true;
    update();
    if (!m_hasFrame) {
        m_hasFrame = true;
        emit hasFrameChanged();
    }
}

QSGNode *VideoClip::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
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
