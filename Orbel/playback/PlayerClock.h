#pragma once

#include <QObject>

#include <functional>
#include <memory>

// The time source of the player and the play memory: a monotonic clock that
// keeps counting while the machine sleeps, and timers on the main thread.
// Production uses systemClock(); tests install a clock they advance by hand,
// which fires due timers synchronously.
class PlayerClock {
public:
    // A running timer; destroying it (or calling cancel) stops it for good.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
    };

    virtual ~PlayerClock() = default;

    // Seconds on a monotonic clock. Only differences carry meaning.
    virtual double now() const = 0;
    // Runs `callback` once, `seconds` from now, on the main thread.
    virtual std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> callback) = 0;
    // Runs `callback` every `seconds`, on the main thread, until cancelled.
    virtual std::unique_ptr<Timer> repeating(double seconds, std::function<void()> callback) = 0;

    // The process-wide clock driven by QTimer and the boot-time clock.
    static PlayerClock &system();
};

// "A long time ago" for stamps that start in the distant past.
inline constexpr double distantPast = -1.0e12;
