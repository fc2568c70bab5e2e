#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// A short silent VP9 clip in an MP4 file, played once from the moment it has a source, its frames
// drawn as images under either of Qt Quick's renderers, scaled to fit the item with their aspect
// kept. Frames are decoded on a worker thread, one ahead of when they show; the media backend is
// never loaded for it.
class VideoClip : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // A file or resource path (":/videos/x.mp4", "qrc:/videos/x.mp4"). Set once; a new source
    // plays from its start.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

public:
    explicit VideoClip(QQuickItem *parent = nullptr);
    ~VideoClip() override;

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool hasFrame() const { return m_hasFrame; }

signals:
    void sourceChanged();
    void hasFrameChanged();
    // The last frame has shown for its time, or the clip could not be played (a warning says why).
    void ended();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QCoro::Task<> play(QString source, quint64 generation);
    void show(QImage image);

    QString m_source;
    quint64 m_generation = 0;
    QImage m_shown;
    bool m_frameChanged = false;
    bool m_hasFrame = false;
};
