#pragma once

#include <QImage>
#include <QMutex>
#include <QQuickItem>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QVideoFrame;

// A video's frames drawn as images, for a media player's `videoOutput`. Qt's VideoOutput draws
// through shaders, which Qt Quick's software scene graph does not run; this item converts each
// frame to an image once (on the thread that delivers it) and shows it under either renderer,
// scaled to fit the item with its aspect kept. Its sink, and with it the media backend, is made
// only when a player asks for it.
class VideoFrames : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

public:
    explicit VideoFrames(QQuickItem *parent = nullptr);
    ~VideoFrames() override;

    // What a player draws into (QMediaPlayer looks this method up on its video output).
    Q_INVOKABLE QVideoSink *videoSink();
    bool hasFrame() const { return m_hasFrame; }

    // The frame as an image: RGB formats as they are, 4:2:0 YUV through the colour matrix its
    // format names (BT.601 for pictures up to 576 lines and BT.709 above when it names none;
    // limited range unless full), anything else through Qt's own conversion.
    static QImage toImage(const QVideoFrame &frame);

signals:
    void hasFrameChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    // What the delivering thread and the item share; the item marks it gone before it goes.
    struct Latest
    {
        QMutex mutex;
        QImage image;
        bool fresh = false;
        VideoFrames *item = nullptr;
    };

    void frameArrived();

    QVideoSink *m_sink = nullptr;
    std::shared_ptr<Latest> m_latest = std::make_shared<Latest>();
    QImage m_shown;
    bool m_frameChanged = false;
    bool m_hasFrame = false;
};
