#include "design/BeatTimer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

double sharedNowMs()
{
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(start.nsecsElapsed()) / 1e6;
}

} // namespace

BeatTimer::BeatTimer(double periodMs, QObject *parent)
    : QObject(parent)
    , m_period(periodMs)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        aim();
        emit timeout();
    });
}

void BeatTimer::start()
{
    m_index = -1;
    aim();
}

void BeatTimer::stop()
{
    m_timer.stop();
}

qint64 BeatTimer::dueMs(qint64 index, double periodMs)
{
    return qRound64(double(index) * periodMs);
}

qint64 BeatTimer::nextIndex(qint64 lastIndex, double nowMs, double periodMs)
{
    qint64 index = qint64(std::floor(nowMs / periodMs)) + 1;
    // Rounding can put a beat's due time at or before `nowMs`: aim one further.
    while (double(dueMs(index, periodMs)) <= nowMs)
        ++index;
    return std::max(index, lastIndex + 1);
}

void BeatTimer::aim()
{
    const double now = sharedNowMs();
    m_index = nextIndex(m_index, now, m_period);
    m_timer.start(int(std::ceil(double(dueMs(m_index, m_period)) - now)));
}
