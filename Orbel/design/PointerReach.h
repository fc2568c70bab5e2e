#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Whether a click on a control's place would reach the control: what a screen reader's press
// (AT-SPI's "Press", "Toggle", "Increase"…) must check before it acts, since it goes straight to
// the control while a click meets whatever covers it. A click does not reach a control that is
// hidden or disabled, one outside the topmost open modal pop-up (and the pop-ups above it), nor
// one that a blocker covers: an item that takes every click over a region while it shows (a
// modal sheet's or an alert's shield, the sidebar's dismiss area), stacked above the control.
// Blockers say so once, when they are made (`addBlocker`). A control scrolled out of its view
// counts as lying at the nearest point still in view.
class PointerReach : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PointerReach(QObject *parent = nullptr) : QObject(parent) {}

    static bool itemReached(QQuickItem *item);
    static void noteBlocker(QQuickItem *blocker);

    Q_INVOKABLE bool reaches(QQuickItem *item) const { return itemReached(item); }
    // Kept until the blocker is destroyed; it blocks only while visible and enabled.
    Q_INVOKABLE void addBlocker(QQuickItem *blocker) const { noteBlocker(blocker); }
};
