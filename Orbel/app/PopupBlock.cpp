#include "app/PopupBlock.h"

#include <QQuickItem>
#include <QQuickWindow>

PopupBlock::PopupBlock(QObject *parent)
    : QObject(parent)
{
}

bool PopupBlock::blocks(const QQuickItem *item)
{
    const QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return false;
    // A pop-up is no item: it hangs, as a plain object, under the item that declares it, and shows
    // its content in a frame item of the window's overlay (the content item's parent).
    const QList<QObject *> objects = window->findChildren<QObject *>();
    for (const QObject *object : objects) {
        if (!object->inherits("QQuickPopup") || !object->property("modal").toBool()
            || !object->property("visible").toBool())
            continue;
        const auto *content = object->property("contentItem").value<QQuickItem *>();
        const QQuickItem *frame = content ? content->parentItem() : nullptr;
        if (!frame || !frame->isAncestorOf(item))
            return true;
    }
    return false;
}
