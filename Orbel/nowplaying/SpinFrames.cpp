/*
 * The animation tick, the spin's own signals and both setters all end in read(), which samples the
 * angle and announces it only when it differs from the last one.
 */
#include "nowplaying/SpinFrames.h"

#include "design/AnimationTicks.h"

SpinFrames::SpinFrames(QObject *parent)
    : QObject(parent)
    , m_ticks(new AnimationTicks([this] { read(); }, this))
{
}

void SpinFrames::setSpin(Spin *spin)
{
    if (spin == m_spin)
        return;
    // Without these, the former spin would go on triggering reads; before any spin was set, the
    // empty connections make them do nothing.
    disconnect(m_moved);
    disconnect(m_changed);
    m_spin = spin;
    if (spin) {
        m_moved = connect(spin, &Spin::movingChanged, this, &SpinFrames::read);
        m_changed = connect(spin, &Spin::changedAtChanged, this, &SpinFrames::read);
    }
    emit spinChanged();
    read();
}

void SpinFrames::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        m_ticks->start();
    else
        m_ticks->stop();
    emit runningChanged();
    read();
}

void SpinFrames::read()
{
    const double angle = m_spin ? m_spin->angleNow() : 0;
    if (angle == m_angle)
        return;
    m_angle = angle;
    emit angleChanged();
}
