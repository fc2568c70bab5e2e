#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

// Items are kept twice under the same service and account: the plain copy and the
// data-protection copy (on this platform both name the one Secret Service item; the in-memory
// store keeps them apart so the repair rules can be seen).
enum class KeychainCopy { plain, dataProtection };

struct KeychainQuery
{
    QString service;
    QString account;
    KeychainCopy copy = KeychainCopy::plain;

    friend bool operator==(const KeychainQuery &, const KeychainQuery &) = default;
};

// The raw store under the item functions of Keychain.h. Statuses are KeychainError's.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;

    // The item's data; none when there is no such item. Any other failure throws KeychainError.
    virtual QCoro::Task<std::optional<QByteArray>> copy(KeychainQuery query) = 0;
    // Adds the item; throws KeychainError with the store's status (duplicate item included).
    virtual QCoro::Task<> add(KeychainQuery query, QByteArray data) = 0;
    // Deletes the item; answers the status (0, itemNotFound or the store's failure).
    virtual QCoro::Task<qint32> remove(KeychainQuery query) = 0;
    // The accounts of every plain item of `service`; none when the store cannot list them.
    virtual QCoro::Task<std::optional<QStringList>> accounts(QString service) = 0;
    // Whether the store may ask the user anything (an unlock prompt); on by default.
    virtual void setInteractionAllowed(bool allowed) { Q_UNUSED(allowed); }
};
