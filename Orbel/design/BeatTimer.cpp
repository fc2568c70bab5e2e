/*
 * Delivers beats at multiples of a period on one process-wide clock. Starting picks the index of
 * the next beat; animation ticks or a single-shot timer then call advance(), which emits once that
 * beat is due and picks the next index.
 */
#include "design/BeatTimer.h"

#include "design/AnimationTicks.h"

#include <QElapsedTimer>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

BeatTimer::BeatTimer(double periodMs, QObject *parent)
    : QObject(parent)
    , m_period(periodMs)
    , m_ticks(new AnimationTicks([this] { advance(nowMs()); }, this))
{
    // Single shot, as aim() sets a fresh delay to each due time: lateness doesn't add up.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(nowMs()); });
}

bool BeatTimer::ridesAnimationTicks()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

void BeatTimer::start()
{
    if (!isActive())
        startAt(nowMs());
}

void BeatTimer::startAt(double nowMs)
{
    m_index = nextIndex(-1, nowMs, m_period);
    if (ridesAnimationTicks())
        m_ticks->start();
    else
        aim(nowMs);
}

void BeatTimer::stop()
{
    m_index = -1;
    m_timer.stop();
    m_ticks->stop();
}

bool BeatTimer::isActive() const
{
    return m_index >= 0;
}

void BeatTimer::aim(double nowMs)
{
    // Rounded up, since a delay cut to whole milliseconds would end before the beat is due.
    m_timer.start(int(std::ceil(double(dueMs(m_index, m_period)) - nowMs)));
}

double BeatTimer::nowMs()
{
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(start.nsecsElapsed()) / 1e6;
}

qint64 BeatTimer::dueMs(qint64 index, double periodMs)
{
    return qRound64(double(index) * periodMs);
}

qint64 BeatTimer::nextIndex(qint64 lastIndex, double nowMs, double periodMs)
{
    // At 1000/30 ms, 40 gives index 2, due at 67. At 33.1 it gives index 1, due at 33 and already
    // past, so the loop moves on to 2.
    qint64 index = qint64(std::floor(nowMs / periodMs)) + 1;
    // Rounding can put a beat's due time at or before `nowMs`: aim one further.
    while (double(dueMs(index, periodMs)) <= nowMs)
        ++index;
    return std::max(index, lastIndex + 1);
}

void BeatTimer::advance(double nowMs)
{
    if (!isActive())
        return;
    const bool due = nowMs >= double(dueMs(m_index, m_period));
    if (due)
        m_index = nextIndex(m_index, nowMs, m_period);
    // A timer may wake a fraction of a millisecond early: it aims again either way.
    if (!ridesAnimationTicks())
        aim(nowMs);
    // Emitted last, so a slot that calls stop() isn't undone by aim().
    if (due)
        emit timeout();
}
