/*
 * Maps session storage keys to keychain accounts under one service, leaving repair and deletion of
 * the two copies to the keychain functions.
 */
#include "core/KeychainStorage.h"

QCoro::Task<> KeychainStorage::store(QString key, QByteArray value)
{
    const QString service = m_service;   // the storage may go while a write waits
    co_await keychainWrite(keychainQuery(key, service), value);
    co_await keychainWrite(keychainDataProtectionQuery(key, service), value);
}

QCoro::Task<std::optional<QByteArray>> KeychainStorage::retrieve(QString key)
{
    // The service is passed by value, so the member is not read after the wait.
    co_return co_await keychainRead(key, m_service);
}

QCoro::Task<> KeychainStorage::remove(QString key)
{
    co_await keychainDelete(key, m_service);
}
