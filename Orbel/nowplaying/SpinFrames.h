#pragma once

#include "nowplaying/Spin.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QAbstractAnimation;

// The angle a record is drawn at. While `running`, it reads `spin`'s angle at every tick of the
// process's animation timer, the ticks that ask for the frames; at any other time it reads it
// whenever the spin changes (a start, a stop, a settle) or another spin is given. No spin reads 0.
// A turning record moves at every frame: read here, its angle costs no script call per frame.
class SpinFrames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Spin *spin READ spin WRITE setSpin NOTIFY spinChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)

public:
    explicit SpinFrames(QObject *parent = nullptr);

    Spin *spin() const { return m_spin; }
    void setSpin(Spin *spin);
    bool running() const { return m_running; }
    void setRunning(bool running);
    double angle() const { return m_angle; }

signals:
    void spinChanged();
    void runningChanged();
    void angleChanged();

private:
    void read();

    QPointer<Spin> m_spin;
    QMetaObject::Connection m_moved;
    QMetaObject::Connection m_changed;
    bool m_running = false;
    double m_angle = 0;
    QAbstractAnimation *m_ticks;
};
