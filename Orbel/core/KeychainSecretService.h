#pragma once

#include "core/KeychainBackend.h"

// The freedesktop Secret Service through QtKeychain (never its plain-file fallback). Both copies
// of an item are the one Secret Service item: the store has no second keychain.
class KeychainSecretService : public KeychainBackend
{
public:
    QCoro::Task<std::optional<QByteArray>> copy(KeychainQuery query) override;
    QCoro::Task<> add(KeychainQuery query, QByteArray data) override;
    QCoro::Task<qint32> remove(KeychainQuery query) override;
    // Lists QtKeychain's items of `service` over D-Bus (QtKeychain itself cannot list).
    QCoro::Task<std::optional<QStringList>> accounts(QString service) override;
};
