#pragma once

#include "playback/PlayerClock.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SpinAttached;

// The turning state of a record. It keeps only the angle and speed at the instant of the last
// change and the speed it is heading for; the angle at any later instant follows in closed form,
// so a turning record is drawn every frame without writing anything. Starting eases in over 0.9 s,
// stopping over 1.4 s (cubic ease-out), and full speed is a quarter turn per second.
//
// A stop arms one settle timer (1.5 s); a start disarms it and every later stop re-arms it, so a
// record that speeds up again is never frozen by an earlier stop, and the settle always finds the
// latest slowing ramp finished.
//
// QML: `Spin {}` makes a record of its own (the still previews); `Spin.shared` is the one platter
// every turntable uses, so the record keeps its angle from one view to the next. Times are
// seconds on the clock's monotonic scale (`now()`).
class Spin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(SpinAttached)
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(double target READ target NOTIFY targetChanged)
    Q_PROPERTY(double from READ from NOTIFY fromChanged)
    Q_PROPERTY(double changedAt READ changedAt NOTIFY changedAtChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    Q_PROPERTY(double turnDegreesPerSecond READ turnDegreesPerSecond CONSTANT)

public:
    static constexpr double degreesPerSecond = 90;
    static constexpr double speedUpSeconds = 0.9;
    static constexpr double slowDownSeconds = 1.4;
    static constexpr double settleSeconds = 1.5;

    explicit Spin(QObject *parent = nullptr);
    explicit Spin(PlayerClock &clock, QObject *parent = nullptr);
    ~Spin() override;

    // The platter of the turntables, made at its first use.
    static Spin *shared();
    static SpinAttached *qmlAttachedProperties(QObject *object);

    double angle() const { return m_angle; }
    double rate() const { return m_rate; }
    double target() const { return m_target; }
    double from() const { return m_from; }
    double changedAt() const { return m_changedAt; }
    bool moving() const { return m_moving; }
    double turnDegreesPerSecond() const { return degreesPerSecond; }
    bool settlePending() const { return bool(m_settle); }

    Q_INVOKABLE double now() const { return m_clock->now(); }
    Q_INVOKABLE double rateAt(double time) const;
    // In [0, 360).
    Q_INVOKABLE double angleAt(double time) const;
    Q_INVOKABLE double angleNow() const { return angleAt(now()); }

    // Heads for full speed (true) or for rest (false) from wherever the record is now.
    Q_INVOKABLE void retarget(bool playing);
    // Freezes a record that has come to rest; does nothing once it was asked to turn again. The
    // settle timer calls it 1.5 s after a stop.
    Q_INVOKABLE void settle();

signals:
    void angleChanged();
    void rateChanged();
    void targetChanged();
    void fromChanged();
    void changedAtChanged();
    void movingChanged();

private:
    double rampSeconds() const;
    void store(double &field, double value, void (Spin::*changed)());
    void setMoving(bool moving);

    PlayerClock *m_clock;
    double m_angle = 0;
    double m_rate = 0;
    double m_target = 0;
    double m_from = 0;
    double m_changedAt = 0;
    bool m_moving = false;
    std::unique_ptr<PlayerClock::Timer> m_settle;
};

// What `Spin.shared` reads in QML.
class SpinAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(Spin *shared READ shared CONSTANT)

public:
    explicit SpinAttached(QObject *parent) : QObject(parent) {}
    Spin *shared() const { return Spin::shared(); }
};
