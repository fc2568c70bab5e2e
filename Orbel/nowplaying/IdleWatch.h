#pragma once

#include "playback/PlayerClock.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

// Tells when the pointer has rested over a window-filling view: `idle` turns true at the first
// check (every 0.5 s) that finds the last movement more than 2.6 s old, and false again at the
// next movement or when the pointer leaves the window. It starts counting when it is made.
class IdleWatch : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The view; pointer movements anywhere in its window count.
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool idle READ idle NOTIFY idleChanged)

public:
    static constexpr double checkInterval = 0.5;
    static constexpr double restLimit = 2.6;

    explicit IdleWatch(QObject *parent = nullptr);
    ~IdleWatch() override;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    bool idle() const { return m_idle; }

    // A pointer movement (or the pointer leaving).
    Q_INVOKABLE void moved();

    void classBegin() override {}
    void componentComplete() override;

    // Tests: the clock of the watches made from now on (null: the system's).
    static void setClockForTesting(PlayerClock *clock);

signals:
    void targetChanged();
    void idleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    void check();
    void setIdle(bool idle);

    PlayerClock &m_clock;
    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<PlayerClock::Timer> m_timer;
    double m_lastMove;
    bool m_idle = false;
};
