#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

// A list of values as QML reads it: each value wrapped in a QVariant, in order.
template<class T>
QVariantList toVariantList(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}
