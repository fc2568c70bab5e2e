/*
 * Keeps each secret as two copies that back each other up, and carries items over from an earlier
 * service name. Queries that differ only in their copy go to one process-wide backend, made on
 * first use. Reading compares the copies and rewrites the one that is missing or differs, so a
 * read can also write. Writing and deleting work on the backend directly, and the migration is
 * built from the same read, copy and write steps.
 */
#include "core/Keychain.h"

#include <QSet>

#include "core/KeychainSecretService.h"

namespace {

std::shared_ptr<KeychainBackend> &backendSlot()
{
    // Being local, the slot is set up on the first call, so it does not depend on the order in
    // which globals of other files are initialized.
    static std::shared_ptr<KeychainBackend> backend;
    return backend;
}

} // namespace

KeychainBackend &keychainBackend()
{
    // Taken by reference so that the store made below stays in the shared slot for later calls.
    auto &slot = backendSlot();
    if (!slot)
        slot = std::make_shared<KeychainSecretService>();
    return *slot;
}

void setKeychainBackendForTesting(std::shared_ptr<KeychainBackend> backend)
{
    // The slot may hold the last reference to the old store. Swap only while no operation is
    // suspended, since keychainWrite and others keep a plain reference across their waits.
    backendSlot() = std::move(backend);
}

KeychainQuery keychainQuery(const QString &account, const QString &service)
{
    return {service, account, KeychainCopy::plain};
}

KeychainQuery keychainDataProtectionQuery(const QString &account, const QString &service)
{
    return {service, account, KeychainCopy::dataProtection};
}

QCoro::Task<std::optional<QByteArray>> keychainCopy(KeychainQuery query)
{
    co_return co_await keychainBackend().copy(query);
}

QCoro::Task<> keychainWrite(KeychainQuery query, QByteArray data)
{
    KeychainBackend &backend = keychainBackend();
    // The remove comes first because a store may refuse to add an item that already exists.
    co_await backend.remove(query);   // its status does not matter: the add tells
    co_await backend.add(query, data);
}

QCoro::Task<std::optional<QByteArray>> keychainRead(QString account, QString service)
{
    // Both copies are read before anything is decided, so a failure on either one is thrown even
    // when the other could be read.
    const std::optional<QByteArray> plain = co_await keychainCopy(keychainQuery(account, service));
    const std::optional<QByteArray> protectedCopy =
        co_await keychainCopy(keychainDataProtectionQuery(account, service));
    if (plain) {
        // This compares optionals, so an absent data-protection copy counts as different and takes
        // the same repair path as an outdated one.
        if (protectedCopy != plain) {
            try {
                co_await keychainWrite(keychainDataProtectionQuery(account, service), *plain);
            } catch (const KeychainError &) {
                // The plain copy is the truth; the next read tries the repair again.
            }
        }
        co_return plain;
    }
    if (protectedCopy) {
        try {
            co_await keychainWrite(keychainQuery(account, service), *protectedCopy);
        } catch (const KeychainError &) {
        }
        // Answered even when restoring the plain copy failed: the caller still gets the data that
        // was found.
        co_return protectedCopy;
    }
    co_return std::nullopt;
}

QCoro::Task<> keychainDelete(QString account, QString service)
{
    KeychainBackend &backend = keychainBackend();
    const auto gone = [](qint32 status) {
        return status == KeychainError::success || status == KeychainError::itemNotFound;
    };
    // A real failure here throws before the second copy is touched. Where both copies are one
    // item, this call removes it and the second finds nothing, which still counts as gone.
    const qint32 plain = co_await backend.remove(keychainQuery(account, service));
    if (!gone(plain))
        throw KeychainError(plain);
    const qint32 protectedCopy = co_await backend.remove(keychainDataProtectionQuery(account, service));
    if (!gone(protectedCopy))
        throw KeychainError(protectedCopy);
}

QCoro::Task<> migrateLegacyKeychain()
{
    const QString current = QString::fromLatin1(keychainService);
    const QString earlier = QString::fromLatin1(legacyKeychainService);
    try {
        // Once the current service holds this device's secret, there is nothing left to carry.
        if (co_await keychainRead(QStringLiteral("deviceSecret"), current))
            co_return;
    } catch (...) {
        // A failed read does not show that the secret is missing, so the migration stops rather
        // than write over the current items.
        co_return;
    }

    KeychainBackend &backend = keychainBackend();
    // Keeps the carry-over from prompting the user. The early returns lie above this line and the
    // block below swallows every exception, so the call that turns prompts back on is reached.
    backend.setInteractionAllowed(false);
    try {
        const std::optional<QStringList> listed = co_await backend.accounts(earlier);
        // The set drops accounts listed twice; a store that cannot list counts as having none.
        const QStringList accounts = listed ? QSet<QString>(listed->cbegin(), listed->cend()).values()
                                            : QStringList();
        for (const QString &account : accounts) {
            std::optional<QByteArray> data;
            try {
                data = co_await keychainCopy(keychainQuery(account, earlier));
            } catch (...) {
                // One unreadable item is skipped and the others are still carried over.
                continue;
            }
            if (!data)
                continue;
            try {
                co_await keychainWrite(keychainQuery(account, current), *data);
            } catch (...) {
                // Without the plain copy, the data-protection copy is not attempted either. The
                // reverse is tolerated below, since a later keychainRead can rebuild that copy
                // from the plain one.
                continue;
            }
            try {
                co_await keychainWrite(keychainDataProtectionQuery(account, current), *data);
            } catch (...) {
            }
        }
    } catch (...) {
        // The carry-over never reports anything.
    }
    backend.setInteractionAllowed(true);
}
