/*
 * An event filter on the target's window and a repeating clock timer share m_lastMove: the filter
 * stamps it and clears idle, the timer compares it with the clock and sets idle.
 */
#include "nowplaying/IdleWatch.h"

#include <QEvent>

namespace {
// Read only in the constructor, so it must be set before a watch is made.
PlayerClock *testClock = nullptr;
}

IdleWatch::IdleWatch(QObject *parent)
    : QObject(parent)
    , m_clock(testClock ? *testClock : PlayerClock::system())
    , m_lastMove(m_clock.now())
{
}

IdleWatch::~IdleWatch()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void IdleWatch::setClockForTesting(PlayerClock *clock)
{
    testClock = clock;
}

void IdleWatch::componentComplete()
{
    // Without this call no timer runs and idle stays false.
    if (!m_timer)
        m_timer = m_clock.repeating(checkInterval, [this] { check(); });
}

void IdleWatch::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = target;
    if (target)
        connect(target, &QQuickItem::windowChanged, this, &IdleWatch::watchWindow);
    // windowChanged reports later changes only, so the current window is passed on by hand.
    watchWindow(target ? target->window() : nullptr);
    emit targetChanged();
}

void IdleWatch::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // Seen at the window, movements over a web page count as well as any other.
    if (window)
        window->installEventFilter(this);
}

bool IdleWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Leave:
    case QEvent::TabletMove:
    case QEvent::TouchUpdate:
        moved();
        break;
    default:
        break;
    }
    // Events are only observed: the base class returns false, so they still reach the window.
    return QObject::eventFilter(watched, event);
}

void IdleWatch::moved()
{
    m_lastMove = m_clock.now();
    setIdle(false);
}

void IdleWatch::check()
{
    // A check at 2.5 s of rest changes nothing; the next, at 3.0 s, sets idle.
    if (m_clock.now() - m_lastMove > restLimit)
        setIdle(true);
}

void IdleWatch::setIdle(bool idle)
{
    if (idle == m_idle)
        return;
    m_idle = idle;
    emit idleChanged();
}
