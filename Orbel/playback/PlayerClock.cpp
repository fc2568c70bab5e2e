#include "playback/PlayerClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace {

class QtTimer final : public PlayerClock::Timer {
public:
    QtTimer(double seconds, bool repeat, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(!repeat);
        m_timer->setInterval(std::chrono::milliseconds(qRound64(seconds * 1000.0)));
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start();
    }
    ~QtTimer() override { cancel(); }
    void cancel() override
    {
        // Past the application's end (a static owner going away) there is no
        // event loop left to stop or delete the timer: leave it be.
        if (m_timer && QCoreApplication::instance()) {
            m_timer->stop();
            // The callback may be the one destroying us; let it return first.
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }

private:
    QPointer<QTimer> m_timer;
};

class SystemClock final : public PlayerClock {
public:
    double now() const override
    {
        // CLOCK_BOOTTIME keeps counting while the machine is suspended, so a
        // debounce that spans a sleep still ends when it should.
        timespec ts {};
        if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
            return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
        return double(QDeadlineTimer::current().deadlineNSecs()) / 1e9;
    }
    std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> callback) override
    {
        return std::make_unique<QtTimer>(seconds, false, std::move(callback));
    }
    std::unique_ptr<Timer> repeating(double seconds, std::function<void()> callback) override
    {
        return std::make_unique<QtTimer>(seconds, true, std::move(callback));
    }
};

} // namespace

PlayerClock &PlayerClock::system()
{
    static SystemClock clock;
    return clock;
}
