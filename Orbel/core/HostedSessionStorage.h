#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// Where the hosted client keeps its session between runs. The keychain in the app, a map in tests.
// Every operation may throw the store's own error (KeychainError for the keychain).
class HostedSessionStorage
{
public:
    virtual ~HostedSessionStorage() = default;
    virtual QCoro::Task<> store(QString key, QByteArray value) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> retrieve(QString key) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};
