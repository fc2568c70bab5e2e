#pragma once

#include "design/BeatTimer.h"
#include "design/KeptShapes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AvatarPicture;
class QJSEngine;

// The generated avatar of a name; QML uses it as Wispling (Wispling.qml adds the accessible
// label). The pictures come from the script "wispling-motion.js": one script engine for the whole
// process evaluates it once, and each picture is the SVG text its `wisplingFrame(name, ms,
// value)` returns (see AvatarPicture). The avatar moves at up to 30
// frames a second, or stands still when `animate` is off or either reduce-motion setting is on.
// Every failure draws a zinc 200 disc instead.
class Wispling : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WisplingPicture)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY animateChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

public:
    using Picture = std::shared_ptr<const AvatarPicture>;

    explicit Wispling(QQuickItem *parent = nullptr);
    ~Wispling() override;

    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool animate() const { return m_animate; }
    void setAnimate(bool animate);
    bool moving() const;

    void paint(QPainter *painter) override;

    // The name the script is given: the name itself, or "Orbel" when it is empty or only
    // spaces and tabs (line breaks count as content).
    static QString seed(const QString &name);
    // One picture: value 0 is a still picture, served from and kept in the still cache.
    static Picture frame(const QString &name, const QDateTime &date, double value);
    // The SVG text the script returns, or an empty string when there is none.
    static QString frameText(const QString &name, double ms, double value);
    // The shared engine, set up on first use; null when that failed (final for the process).
    static QJSEngine *context();
    // The intro's progress: 0 to 1 over the first 0.4 s after appearing, then 1.
    static double progress(const QDateTime &appeared, const QDateTime &date);

    // Tests: read the script from `path` instead of the resource, with a fresh engine and cache.
    static void resetForTesting(const QString &scriptPath);
    static int scriptCallsForTesting();

signals:
    void nameChanged();
    void sizeChanged();
    void animateChanged();
    void movingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void updateMotion();
    void render();

    QString m_name;
    qreal m_size = 28;
    bool m_animate = true;
    bool m_wasMoving = false;
    QDateTime m_appeared;
    BeatTimer m_timer{BeatTimer::avatarPeriodMs};
    QMetaObject::Connection m_windowVisibility;
    Picture m_picture;
    KeptShapes m_kept;
};
