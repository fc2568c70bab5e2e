#include "design/BeatTimer.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

// An animation without end that only reports each tick of the process's animation timer.
class Ticks : public QAbstractAnimation
{
public:
    explicit Ticks(BeatTimer *timer)
        : QAbstractAnimation(timer)
        , m_timer(timer)
    {
    }
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_timer->advance(BeatTimer::nowMs()); }

private:
    BeatTimer *m_timer;
};

} // namespace

BeatTimer::BeatTimer(double periodMs, QObject *parent)
    : QObject(parent)
    , m_period(periodMs)
    , m_ticks(new Ticks(this))
{
}

void BeatTimer::start()
{
    if (!isActive())
        startAt(nowMs());
}

void BeatTimer::startAt(double nowMs)
{
    m_index = nextIndex(-1, nowMs, m_period);
    m_ticks->start();
}

void BeatTimer::stop()
{
    m_ticks->stop();
}

bool BeatTimer::isActive() const
{
    return m_ticks->state() == QAbstractAnimation::Running;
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
    qint64 index = qint64(std::floor(nowMs / periodMs)) + 1;
    // Rounding can put a beat's due time at or before `nowMs`: aim one further.
    while (double(dueMs(index, periodMs)) <= nowMs)
        ++index;
    return std::max(index, lastIndex + 1);
}

void BeatTimer::advance(double nowMs)
{
    if (m_index < 0 || nowMs < double(dueMs(m_index, m_period)))
        return;
    m_index = nextIndex(m_index, nowMs, m_period);
    emit timeout();
}
