/*
 * Computes a turning platter's angle and speed directly from the time, with no work per frame. The
 * fields describe one ramp: its starting angle, speed and time, and the speed it heads for.
 * retarget() starts a new ramp from wherever the old one has got to, and after a stop settle()
 * freezes the result once the slowing is over.
 */
#include "nowplaying/Spin.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

Spin::Spin(QObject *parent)
    : Spin(PlayerClock::system(), parent)
{
}

// Only the clock's address is kept, so the clock has to outlive the object.
Spin::Spin(PlayerClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_changedAt(clock.now())
{
}

Spin::~Spin() = default;

Spin *Spin::shared()
{
    static Spin *platter = [] {
        auto *spin = new Spin;
        // Without this the QML engine could take ownership and delete the object that all callers
        // share.
        QJSEngine::setObjectOwnership(spin, QJSEngine::CppOwnership);
        return spin;
    }();
    return platter;
}

SpinAttached *Spin::qmlAttachedProperties(QObject *object)
{
    return new SpinAttached(object);
}

// With equal speeds either length would do, since the eased part is then multiplied by zero.
double Spin::rampSeconds() const
{
    return m_target > m_from ? speedUpSeconds : slowDownSeconds;
}

double Spin::rateAt(double time) const
{
    const double ramp = rampSeconds();
    const double elapsed = std::max(time - m_changedAt, 0.0);
    const double u = std::min(elapsed / ramp, 1.0);
    // A cubic ease-out: halfway through a ramp from 0 to 1 the speed is already 1 - 0.5³ = 0.875.
    return m_from + (m_target - m_from) * (1 - std::pow(1 - u, 3));
}

double Spin::angleAt(double time) const
{
    const double ramp = rampSeconds();
    const double elapsed = std::max(time - m_changedAt, 0.0);
    const double u = std::min(elapsed / ramp, 1.0);
    // The integral of the eased speed: full-speed seconds turned since the ramp began.
    const double turned = m_from * std::min(elapsed, ramp)
                        + (m_target - m_from) * ramp * (u + (std::pow(1 - u, 4) - 1) / 4)
                        + m_target * std::max(elapsed - ramp, 0.0);
    // A full ramp from 0 to 1 turns as far as 0.75 of its length at full speed, and one from 1 to
    // 0 as far as 0.25.
    double angle = std::fmod(m_angle + degreesPerSecond * turned, 360.0);
    if (angle < 0)
        angle += 360;
    // fmod of a value just under 0 can come back as 360 after the correction.
    return angle >= 360 ? 0 : angle;
}

void Spin::store(double &field, double value, void (Spin::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void Spin::setMoving(bool moving)
{
    if (m_moving == moving)
        return;
    m_moving = moving;
    emit movingChanged();
}

void Spin::retarget(bool playing)
{
    // Angle and speed are both read from the old ramp before any field changes, so the motion
    // carries on without a jump.
    const double time = now();
    const double angle = angleAt(time);
    const double rate = rateAt(time);
    store(m_angle, angle, &Spin::angleChanged);
    store(m_rate, rate, &Spin::rateChanged);
    store(m_from, rate, &Spin::fromChanged);
    store(m_target, playing ? 1 : 0, &Spin::targetChanged);
    store(m_changedAt, time, &Spin::changedAtChanged);
    if (playing) {
        m_settle.reset();
        setMoving(true);
        return;
    }
    // A platter already at rest needs no settling.
    if (!m_moving)
        return;
    // Re-armed by every stop: the settle comes after the latest slowing ramp has ended.
    QPointer<Spin> self(this);
    m_settle = m_clock->singleShot(settleSeconds, [self] {
        if (self)
            self->settle();
    });
}

void Spin::settle()
{
    m_settle.reset();
    if (m_target != 0)
        return;
    const double time = now();
    // The angle is taken while the fields still describe the slowing ramp; zeroing m_from first
    // would change it.
    store(m_angle, angleAt(time), &Spin::angleChanged);
    store(m_rate, 0, &Spin::rateChanged);
    store(m_from, 0, &Spin::fromChanged);
    store(m_changedAt, time, &Spin::changedAtChanged);
    setMoving(false);
}
