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

// The elements that hold a T, in order, at most `most` of them (all for a negative `most`);
// anything else in the list is passed over.
template<class T>
QList<T> fromVariantList(const QVariantList &variants, qsizetype most = -1)
{
    QList<T> values;
    values.reserve(most < 0 ? variants.size() : qMin(most, variants.size()));
    for (const QVariant &variant : variants) {
        if (most >= 0 && values.size() >= most)
            break;
        if (variant.canConvert<T>())
            values.append(variant.value<T>());
    }
    return values;
}

template<class T>
std::optional<T> fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    return std::nullopt;
}
