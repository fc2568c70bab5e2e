#pragma once

#include <QString>

#include "core/HostedSessionStorage.h"
#include "core/Keychain.h"

// The hosted client's session storage: each key is a keychain account under `service`.
class KeychainStorage : public HostedSessionStorage
{
public:
    explicit KeychainStorage(QString service = QString::fromLatin1(keychainService))
        : m_service(std::move(service)) {}

    QString service() const { return m_service; }

    // Writes the plain copy, then the data-protection copy; the first failure is thrown.
    QCoro::Task<> store(QString key, QByteArray value) override;
    QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};
