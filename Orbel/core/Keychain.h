#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/KeychainBackend.h"
#include "core/KeychainError.h"

// Item functions over the process keychain. Every item exists as a plain and a data-protection
// copy under the same service and account; the plain copy is the truth.

inline constexpr auto keychainService = "com.drumvex.ganto.mac.auth";
inline constexpr auto legacyKeychainService = "com.drumvex.pova.mac.auth";

KeychainQuery keychainQuery(const QString &account, const QString &service);
KeychainQuery keychainDataProtectionQuery(const QString &account, const QString &service);

// The item's data, none when it does not exist; throws KeychainError.
QCoro::Task<std::optional<QByteArray>> keychainCopy(KeychainQuery query);
// Deletes whatever the query matches (ignoring its status), then adds the data; throws
// KeychainError with the add's status.
QCoro::Task<> keychainWrite(KeychainQuery query, QByteArray data);
// Reads both copies, repairs the one that is missing or differs from the plain one, and answers
// the plain data (or the data-protection data when only that exists); throws KeychainError.
QCoro::Task<std::optional<QByteArray>> keychainRead(QString account, QString service);
// Deletes both copies; an item that is not there counts as deleted. Throws KeychainError.
QCoro::Task<> keychainDelete(QString account, QString service);

// Copies every item of the earlier service into the current one unless the current one already
// holds "deviceSecret". Run once per launch before anything reads the keychain; never fails.
QCoro::Task<> migrateLegacyKeychain();

// The store the functions above use: the Secret Service unless a test set another.
KeychainBackend &keychainBackend();
void setKeychainBackendForTesting(std::shared_ptr<KeychainBackend> backend);
