#pragma once

#include "core/KeychainBackend.h"

#include <QDBusServiceWatcher>
#include <QPointer>

// The freedesktop Secret Service through QtKeychain (never its plain-file fallback). Both copies
// of an item are the one Secret Service item: the store has no second keychain.
class KeychainSecretService : public KeychainBackend
{
public:
    KeychainSecretService();
    ~KeychainSecretService() override;

    QCoro::Task<std::optional<QByteArray>> copy(KeychainQuery query) override;
    QCoro::Task<> add(KeychainQuery query, QByteArray data) override;
    QCoro::Task<qint32> remove(KeychainQuery query) override;
    // Lists QtKeychain's items of `service` over D-Bus (QtKeychain itself cannot list).
    QCoro::Task<std::optional<QStringList>> accounts(QString service) override;

private:
    // QtKeychain goes through libsecret's shared connection to the Secret Service, which keeps the
    // encryption session it opened with the keyring that answered first. Once another keyring owns
    // the bus name (one started after a refusal, a keyring restarted), that session names nothing
    // there and every secret sent through it is refused until the process ends. So the shared
    // connection is dropped whenever the name changes hands, and the next call opens a new one.
    // The watcher goes with the application object, before the bus connections do.
    QPointer<QDBusServiceWatcher> m_watcher;
};
