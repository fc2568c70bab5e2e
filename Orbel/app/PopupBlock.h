#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Whether a modal pop-up (a confirmation, an alert, the add-track sheet) stands between the
// pointer and an item of the window: a click on the item would land on the pop-up's shade instead.
// Controls that act on a screen reader's press ask it first, so that the press acts only where a
// click would.
class PopupBlock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PopupBlock(QObject *parent = nullptr);

    // True while a modal pop-up of the item's window is open and the item is not inside it.
    Q_INVOKABLE static bool blocks(const QQuickItem *item);
};
