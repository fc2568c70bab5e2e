#pragma once

// Value types between C++ and QML: lists go to QML as one QVariant per element, and an argument
// from QML is taken only when it holds exactly the type asked for.

#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QVariantList>

#include <optional>

template<class T>
QVariantList toVariantList(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

template<class T>
std::optional<T> fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    return std::nullopt;
}
