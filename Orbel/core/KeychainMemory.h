#pragma once

#include <QHash>
#include <QList>

#include "core/KeychainBackend.h"

// A keychain in memory with the two copies kept apart, for tests: statuses can be forced per
// operation and every change is counted.
class KeychainMemory : public KeychainBackend
{
public:
    QCoro::Task<std::optional<QByteArray>> copy(KeychainQuery query) override;
    QCoro::Task<> add(KeychainQuery query, QByteArray data) override;
    QCoro::Task<qint32> remove(KeychainQuery query) override;
    QCoro::Task<std::optional<QStringList>> accounts(QString service) override;
    void setInteractionAllowed(bool allowed) override;

    std::optional<QByteArray> item(const KeychainQuery &query) const;
    void setItem(const KeychainQuery &query, const QByteArray &data);

    // Forces the next operations of one kind on `query` to fail with `status` (0 clears).
    enum class Operation { copy, add, remove };
    void fail(Operation operation, const KeychainQuery &query, qint32 status);
    void failListing(bool fail) { m_failListing = fail; }

    int changes() const { return m_changes; }            // adds and successful removes
    QList<bool> interactionHistory() const { return m_interaction; }

private:
    static QString keyOf(const KeychainQuery &query);
    qint32 forced(Operation operation, const KeychainQuery &query) const;

    QHash<QString, QByteArray> m_items;
    QHash<QString, KeychainQuery> m_queries;
    QHash<QString, qint32> m_faults;
    bool m_failListing = false;
    int m_changes = 0;
    QList<bool> m_interaction;
};
