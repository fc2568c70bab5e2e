#pragma once

#include <QObject>
#include <QTimer>

class QAbstractAnimation;

// A repeating timer whose beats fall on whole multiples of its period, counted from one moment
// that the whole process shares. Every frame of a moving item repaints the window, so things that
// move at once (the avatar's 30 frames a second, the carousel's 0.1 s beat, a turning record)
// should change in the same pass of the event loop and share one frame.
// Under the software scene graph nothing paces the frames: each update asks for a frame of its
// own a few milliseconds later, so a beat on a timer of its own would fall between two frames of
// a turning record and the window would draw a frame for it alone. There the beats come from the
// ticks that drive every animation of the process: a beat is delivered at the first tick at or
// after its due time, in the same tick as the animations and the other beats due then. On the
// hardware path frames follow the display's refresh, and updates between two refreshes share the
// next frame anyway; there a precise timer wakes the process on the beats only (animation ticks
// would have the render loop sync the window at every refresh).
class BeatTimer : public QObject
{
    Q_OBJECT
public:
    // The head bar avatar's beat, 30 a second; what moves beside it at rest moves on it too.
    static constexpr double avatarPeriodMs = 1000.0 / 30;

    explicit BeatTimer(double periodMs, QObject *parent = nullptr);

    void start();
    // start() as if at `nowMs` on the shared clock.
    void startAt(double nowMs);
    void stop();
    bool isActive() const;

    // Beat `index` is due at index × period after the shared start, in whole milliseconds, so
    // that beats of periods dividing each other fall on the same millisecond.
    static qint64 dueMs(qint64 index, double periodMs);
    // The beat to aim at next from `nowMs`: the first one due after it, and never one aimed at
    // already (`lastIndex`). Beats missed while the event loop was held up are skipped, not
    // caught up.
    static qint64 nextIndex(qint64 lastIndex, double nowMs, double periodMs);

    // One tick at `nowMs` on the shared clock: delivers the beat if it is due.
    void advance(double nowMs);
    // Whether beats come on the animation ticks (the software scene graph) or on a timer.
    static bool ridesAnimationTicks();
    // The shared clock, in milliseconds.
    static double nowMs();

signals:
    void timeout();

private:
    void aim(double nowMs);

    double m_period;
    qint64 m_index = -1;   // the beat aimed at; -1 while stopped
    QAbstractAnimation *m_ticks;
    QTimer m_timer;
};
