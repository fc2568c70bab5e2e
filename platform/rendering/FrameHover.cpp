#include "FrameHover.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qquickdeliveryagent_p_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickwindow_p.h>

namespace {

int deliveries = 0;

// Items coming, going, showing or hiding: whatever they hold (an item that hides no longer counts
// as holding hover items, yet one of them may have been under the pointer).
constexpr quint32 comingAndGoing = QQuickItemPrivate::ChildrenChanged | QQuickItemPrivate::ParentChanged
    | QQuickItemPrivate::Window | QQuickItemPrivate::Visible | QQuickItemPrivate::HideReference;
// Items moving: what matters only for those that take hover.
constexpr quint32 moving = QQuickItemPrivate::TransformOrigin | QQuickItemPrivate::Transform
    | QQuickItemPrivate::BasicTransform | QQuickItemPrivate::Position | QQuickItemPrivate::Size
    | QQuickItemPrivate::ZValue | QQuickItemPrivate::ChildrenStackingChanged | QQuickItemPrivate::Clip;

bool takesHover(QQuickItemPrivate *item)
{
    return item->hoverEnabled || item->subtreeHoverEnabled || item->hasPointerHandlers();
}

bool hoverMayHaveMoved(QQuickWindowPrivate *window)
{
    for (QQuickItem *item = window->dirtyItemList; item;) {
        QQuickItemPrivate *d = QQuickItemPrivate::get(item);
        if ((d->dirtyAttributes & comingAndGoing) || ((d->dirtyAttributes & moving) && takesHover(d)))
            return true;
        item = d->nextDirtyItem;
    }
    return false;
}

// After the frame's animations and layouts, before its items are handed to the scene graph: the
// dirty items are known and still marked.
void deliverIfMoved(QQuickWindow *window)
{
    QQuickWindowPrivate *w = QQuickWindowPrivate::get(window);
    QQuickDeliveryAgentPrivate *agent = w->deliveryAgentPrivate();
    if (!agent || agent->lastMousePosition.isNull() || window->mouseGrabberItem() || !hoverMayHaveMoved(w))
        return;
    ++deliveries;
    // As Qt delivers it: pointer handlers ask which agent is delivering.
    QQuickDeliveryAgent *delivering = QQuickDeliveryAgentPrivate::currentEventDeliveryAgent;
    QQuickDeliveryAgentPrivate::currentEventDeliveryAgent = w->deliveryAgent;
    agent->deliverHoverEvent(agent->lastMousePosition, agent->lastMousePosition, QGuiApplication::keyboardModifiers(), 0);
    QQuickDeliveryAgentPrivate::currentEventDeliveryAgent = delivering;
}

} // namespace

void FrameHover::install(QQuickWindow *window)
{
    if (!window)
        return;
    QQuickDeliveryAgentPrivate *agent = QQuickWindowPrivate::get(window)->deliveryAgentPrivate();
    if (!agent || !agent->frameSynchronousHoverEnabled)
        return;   // none to take over, or already taken
    agent->frameSynchronousHoverEnabled = false;
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [window] { deliverIfMoved(window); },
                     Qt::DirectConnection);
}

int FrameHover::deliveriesForTesting()
{
    return deliveries;
}
