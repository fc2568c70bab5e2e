#include "design/PointerReach.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

QList<QPointer<QQuickItem>> &blockers()
{
    static QList<QPointer<QQuickItem>> list;
    return list;
}

bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// The children of `parent` in the order they are painted: by z, then as declared.
QList<QQuickItem *> paintOrder(const QQuickItem *parent)
{
    QList<QQuickItem *> children = parent->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

// Whether `a` is painted over `b`: a parent is painted under its children, and of two branches
// the one later in their common parent's paint order is painted over the other.
bool paintedOver(const QQuickItem *a, const QQuickItem *b)
{
    QList<const QQuickItem *> aChain;
    for (const QQuickItem *item = a; item; item = item->parentItem())
        aChain.prepend(item);
    QList<const QQuickItem *> bChain;
    for (const QQuickItem *item = b; item; item = item->parentItem())
        bChain.prepend(item);
    if (aChain.isEmpty() || bChain.isEmpty() || aChain.constFirst() != bChain.constFirst())
        return false;   // not in one tree
    qsizetype shared = 0;
    while (shared < aChain.size() && shared < bChain.size() && aChain.at(shared) == bChain.at(shared))
        ++shared;
    if (shared == aChain.size())
        return false;   // `a` holds `b`
    if (shared == bChain.size())
        return true;    // `b` holds `a`
    const QList<QQuickItem *> order = paintOrder(aChain.at(shared - 1));
    return order.indexOf(aChain.at(shared)) > order.indexOf(bChain.at(shared));
}

// Where a click on the item would land, in scene coordinates: its middle, moved to the nearest
// point that the views holding it still show when it is scrolled out of them.
QPointF clickPoint(const QQuickItem *item)
{
    QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (const QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
        if (!holder->clip())
            continue;
        const QRectF shown = holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height()));
        point.setX(std::clamp(point.x(), shown.left(), std::max(shown.left(), shown.right() - 0.5)));
        point.setY(std::clamp(point.y(), shown.top(), std::max(shown.top(), shown.bottom() - 0.5)));
    }
    return point;
}

// False when an open modal pop-up stands between the item and a click: the item is outside the
// topmost modal pop-up and every pop-up stacked above it.
bool clearOfModalPopups(const QQuickItem *item)
{
    const QQuickWindow *window = item->window();
    QQuickItem *overlay = nullptr;
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay"))
            overlay = child;
    }
    if (!overlay || !overlay->isVisible())
        return true;
    // The overlay holds each open pop-up's item (its QObject parent is the pop-up) and the
    // pop-ups' dimmers; the topmost comes last in its paint order.
    const QList<QQuickItem *> stack = paintOrder(overlay);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        const QQuickItem *popupItem = *it;
        const QObject *popup = popupItem->parent();
        if (!popupItem->isVisible() || !popup || !popup->inherits("QQuickPopup"))
            continue;
        if (within(item, popupItem))
            return true;
        if (popup->property("modal").toBool())
            return false;
    }
    return true;
}

} // namespace

bool PointerReach::itemReached(QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible() || !item->isEnabled())
        return false;
    if (!clearOfModalPopups(item))
        return false;
    const QPointF point = clickPoint(item);
    QList<QPointer<QQuickItem>> &list = blockers();
    list.removeAll(nullptr);
    for (const QPointer<QQuickItem> &blocker : std::as_const(list)) {
        if (blocker->window() != item->window() || !blocker->isVisible() || !blocker->isEnabled()
            || within(item, blocker) || within(blocker, item))
            continue;
        if (blocker->contains(blocker->mapFromScene(point)) && paintedOver(blocker, item))
            return false;
    }
    return true;
}

void PointerReach::noteBlocker(QQuickItem *blocker)
{
    QList<QPointer<QQuickItem>> &list = blockers();
    list.removeAll(nullptr);
    if (blocker && !list.contains(blocker))
        list.append(blocker);
}
