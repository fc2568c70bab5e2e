/*
 * Holds items in a hash keyed by copy, service and account, with a second hash of the queries so
 * that accounts can be listed. Copy, add and remove look for a forced status before touching the
 * items, so a forced failure changes nothing. Setting an item directly skips the faults, the
 * duplicate check and the change count, which suits preparing a starting state.
 */
#include "core/KeychainMemory.h"

#include "core/KeychainError.h"

QString KeychainMemory::keyOf(const KeychainQuery &query)
{
    // A plain query for service "s" and account "a" gives "0\ns\na". Service and account are
    // filled in by one call, so a "%3" inside the service is not taken for a placeholder.
    return QStringLiteral("%1\n%2\n%3").arg(query.copy == KeychainCopy::plain ? 0 : 1).arg(query.service, query.account);
}

qint32 KeychainMemory::forced(Operation operation, const KeychainQuery &query) const
{
    // 0 stands for no fault, which lets callers test the result directly. Looking a fault up does
    // not use it up: it holds until fail() clears it with 0.
    return m_faults.value(QString::number(int(operation)) + QLatin1Char('\n') + keyOf(query), 0);
}

void KeychainMemory::fail(Operation operation, const KeychainQuery &query, qint32 status)
{
    const QString key = QString::number(int(operation)) + QLatin1Char('\n') + keyOf(query);
    if (status == 0)
        m_faults.remove(key);
    else
        m_faults.insert(key, status);
}

QCoro::Task<std::optional<QByteArray>> KeychainMemory::copy(KeychainQuery query)
{
    if (const qint32 status = forced(Operation::copy, query))
        throw KeychainError(status);
    co_return item(query);
}

QCoro::Task<> KeychainMemory::add(KeychainQuery query, QByteArray data)
{
    if (const qint32 status = forced(Operation::add, query))
        throw KeychainError(status);
    // Refuses instead of overwriting, so a caller that replaces an item has to remove it first, as
    // keychainWrite does.
    if (m_items.contains(keyOf(query)))
        throw KeychainError(KeychainError::duplicateItem);
    setItem(query, data);
    ++m_changes;
    co_return;
}

QCoro::Task<qint32> KeychainMemory::remove(KeychainQuery query)
{
    if (const qint32 status = forced(Operation::remove, query))
        co_return status;
    if (!m_items.remove(keyOf(query)))
        co_return KeychainError::itemNotFound;
    // Both hashes must change together, or accounts() would go on listing an item that is gone.
    m_queries.remove(keyOf(query));
    ++m_changes;
    co_return KeychainError::success;
}

QCoro::Task<std::optional<QStringList>> KeychainMemory::accounts(QString service)
{
    if (m_failListing)
        co_return std::nullopt;
    QStringList result;
    // Only plain entries count, so an account held in both copies is listed once.
    for (const KeychainQuery &query : std::as_const(m_queries))
        if (query.copy == KeychainCopy::plain && query.service == service)
            result.append(query.account);
    co_return result;
}

void KeychainMemory::setInteractionAllowed(bool allowed)
{
    m_interaction.append(allowed);
}

std::optional<QByteArray> KeychainMemory::item(const KeychainQuery &query) const
{
    const auto it = m_items.constFind(keyOf(query));
    if (it == m_items.cend())
        return std::nullopt;
    return *it;
}

void KeychainMemory::setItem(const KeychainQuery &query, const QByteArray &data)
{
    m_items.insert(keyOf(query), data);
    m_queries.insert(keyOf(query), query);
}
