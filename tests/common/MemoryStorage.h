#pragma once

// A hosted session storage that keeps its items in memory, for clients whose keychain is beside
// the point of the test.

#include <QHash>

#include "core/HostedSessionStorage.h"

class MemoryStorage : public HostedSessionStorage
{
public:
    QCoro::Task<> store(QString key, QByteArray value) override
    {
        items.insert(key, value);
        co_return;
    }
    QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override
    {
        if (!items.contains(key))
            co_return std::nullopt;
        co_return items.value(key);
    }
    QCoro::Task<> remove(QString key) override
    {
        items.remove(key);
        co_return;
    }
    QHash<QString, QByteArray> items;
};
