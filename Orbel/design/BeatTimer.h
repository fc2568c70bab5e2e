#pragma once

#include <QObject>
#include <QTimer>

// A repeating timer whose beats fall on whole multiples of its period, counted from one moment
// that the whole process shares. Every frame of a moving item repaints the whole window, so two
// things that move at once (the avatar's 30 frames a second, the carousel's 0.1 s beat) should
// change in the same pass of the event loop and share one frame: on free-running timers their
// beats drift apart and the window draws a frame for each.
class BeatTimer : public QObject
{
    Q_OBJECT
public:
    explicit BeatTimer(double periodMs, QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // Beat `index` is due at index × period after the shared start, in whole milliseconds, so
    // that beats of periods dividing each other fall on the same millisecond.
    static qint64 dueMs(qint64 index, double periodMs);
    // The beat to aim at next from `nowMs`: the first one due after it, and never one aimed at
    // already (`lastIndex`), since a timer may wake a fraction of a millisecond early. Beats
    // missed while the event loop was held up are skipped, not caught up.
    static qint64 nextIndex(qint64 lastIndex, double nowMs, double periodMs);

signals:
    void timeout();

private:
    void aim();

    double m_period;
    qint64 m_index = -1;
    QTimer m_timer;
};
