/*
 * Moves a number towards a target on the beats of a BeatTimer. A run records a start value and a
 * start time, and each beat works the value out from the time passed since, so late or skipped
 * beats don't slow it. The beat at or past the end stops the timer and lands exactly on the
 * target.
 */
#include "design/BeatNumber.h"

#include <algorithm>

BeatNumber::BeatNumber(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &BeatTimer::timeout, this, [this] { advance(BeatTimer::nowMs()); });
}

void BeatNumber::setTo(double to)
{
    setToAt(to, BeatTimer::nowMs());
}

void BeatNumber::setToAt(double to, double nowMs)
{
    if (m_set && to == m_to)
        return;
    const bool first = !m_set;
    m_set = true;
    m_to = to;
    emit toChanged();
    if (first || !m_complete || m_duration <= 0) {
        m_timer.stop();
        setRunning(false);
        setValue(to);
        return;
    }
    m_from = m_value;
    startAt(nowMs);
}

void BeatNumber::run(double from, double to)
{
    runAt(from, to, BeatTimer::nowMs());
}

void BeatNumber::runAt(double from, double to, double nowMs)
{
    m_set = true;
    if (to != m_to) {
        m_to = to;
        emit toChanged();
    }
    setValue(from);
    m_from = from;
    startAt(nowMs);
}

void BeatNumber::startAt(double nowMs)
{
    m_startMs = nowMs;
    // A timer already running keeps its beat; only the start time moves.
    if (!m_timer.isActive())
        m_timer.startAt(nowMs);
    setRunning(true);
}

void BeatNumber::setDuration(int duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void BeatNumber::advance(double nowMs)
{
    if (!running())
        return;
    // At least 1 here, so a duration of 0 can't divide by zero. With 250 ms, 125 ms in gives t =
    // 0.5 and eased = 0.75: from 0 to 8 the value is 6.
    const double t = std::clamp((nowMs - m_startMs) / std::max(1, m_duration), 0.0, 1.0);
    if (t >= 1.0) {
        m_timer.stop();
        setRunning(false);
        setValue(m_to);
        return;
    }
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    setValue(m_from + (m_to - m_from) * eased);
}

void BeatNumber::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

void BeatNumber::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
}
