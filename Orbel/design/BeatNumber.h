#pragma once

#include "design/BeatTimer.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// A number that goes to `to` over `duration` milliseconds, eased out (fast, then slowing), in
// steps on the 30-a-second beat that the head bar's avatar moves on: a fade of a large picture
// repaints it 30 times a second, in the frames the avatar draws anyway, rather than at every frame
// the display could show. A change of `to` on the way starts from where the number is. The first
// value, and any set while the component is still being made, is taken at once.
//   opacity: fade.value
//   BeatNumber { id: fade; to: isActive ? 1 : 0; duration: 900 }
class BeatNumber : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double to READ to WRITE setTo NOTIFY toChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit BeatNumber(QObject *parent = nullptr);

    double to() const { return m_to; }
    void setTo(double to);
    int duration() const { return m_duration; }
    void setDuration(int duration);
    double value() const { return m_value; }
    bool running() const { return m_running; }

    // Goes from `from` to `to` again, whatever the number was.
    Q_INVOKABLE void run(double from, double to);

    // setTo(), run() and a beat, as at `nowMs` on BeatTimer's clock.
    void setToAt(double to, double nowMs);
    void runAt(double from, double to, double nowMs);
    void advance(double nowMs);

    void classBegin() override { m_complete = false; }
    void componentComplete() override { m_complete = true; }

signals:
    void toChanged();
    void durationChanged();
    void valueChanged();
    void runningChanged();

private:
    void startAt(double nowMs);
    void setValue(double value);
    void setRunning(bool running);

    double m_to = 0;
    double m_from = 0;
    double m_value = 0;
    double m_startMs = 0;
    int m_duration = 250;
    bool m_complete = true;
    bool m_set = false;
    bool m_running = false;
    BeatTimer m_timer{BeatTimer::avatarPeriodMs};
};
