/*
 * Reads the per-service mirroring switches from the hosted table and sends each flip back. A flip
 * changes the local value first, then joins its service's queue, which a single sender coroutine
 * empties one request at a time. Loads run beside this, and only the latest one started may
 * replace the values. The coroutines hold a QPointer to the object and test it after each wait,
 * because the object may be destroyed meanwhile.
 */
#include "settings/ServiceMirroring.h"

#include "navigation/Toaster.h"
#include "core/HostedClient.h"
#include "core/Json.h"
#include "core/Translation.h"

// Needs both columns that loadValues selects: a name changed there must change here too.
ServiceMirroring::Row ServiceMirroring::Row::fromJson(const QJsonObject &object)
{
    return Row{Json::requiredString(object, QStringLiteral("provider")),
               Json::requiredBool(object, QLatin1String(column))};
}

ServiceMirroring::ServiceMirroring(QObject *parent)
    : QObject(parent)
{
}

void ServiceMirroring::setToaster(Toaster *toaster)
{
    if (m_toaster == toaster)
        return;
    m_toaster = toaster;
    emit toasterChanged();
}

// Empty both before the first load and after a load without rows; `loaded` tells the two apart.
QVariantMap ServiceMirroring::values() const
{
    QVariantMap map;
    if (m_on) {
        for (auto it = m_on->begin(); it != m_on->end(); ++it)
            map.insert(providerId(it.key()), it.value());
    }
    return map;
}

bool ServiceMirroring::isOn(MusicProvider provider) const
{
    return !m_on || m_on->value(provider, true);
}

QHash<MusicProvider, bool> ServiceMirroring::valuesOf(const QList<Row> &rows)
{
    QHash<MusicProvider, bool> values;
    for (const Row &row : rows) {
        const std::optional<MusicProvider> provider = providerFromId(row.provider);
        // Two deezer rows, false then true, give false.
        if (provider && !values.contains(*provider))
            values.insert(*provider, row.autoUpdate);
    }
    return values;
}

QCoro::Task<> ServiceMirroring::loadValues()
{
    QPointer<ServiceMirroring> self(this);
    // If a second load starts while the first waits, the first finds generation 2 instead of its
    // own 1 and drops its rows, so a late answer cannot overwrite a newer one.
    const int generation = ++m_loadGeneration;
    QList<Row> rows;
    try {
        const HostedQuery query =
            hostedClient().from(QLatin1String(table)).select(QStringLiteral("provider, auto_update"));
        rows = co_await query.rows<Row>();
    } catch (...) {
        co_return;   // silent: the section stays as it was
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    m_on = valuesOf(rows);
    emit valuesChanged();
}

void ServiceMirroring::setEntry(MusicProvider provider, bool on)
{
    // Before a load there is no map to change, but setAutoValue still queues the value and sends
    // it.
    if (!m_on)
        return;
    m_on->insert(provider, on);
    emit valuesChanged();
}

void ServiceMirroring::setAuto(const QString &providerId, bool on)
{
    // The task is not awaited: a QCoro task starts at once and runs on by itself. An unknown id
    // does nothing.
    if (const std::optional<MusicProvider> provider = providerFromId(providerId))
        setAutoValue(*provider, on);
}

QCoro::Task<> ServiceMirroring::setAutoValue(MusicProvider provider, bool on)
{
    setEntry(provider, on);
    // Must be read before the append, which creates the entry that marks a sender as running.
    const bool senderRunning = m_queued.contains(provider);
    m_queued[provider].append(on);
    if (!senderRunning)
        co_await sendQueued(provider);
}

QCoro::Task<> ServiceMirroring::sendQueued(MusicProvider provider)
{
    QPointer<ServiceMirroring> self(this);
    while (self && !m_queued.value(provider).isEmpty()) {
        // Taking the last value leaves an empty list, not a missing entry, so a flip made during
        // the request only appends and the loop picks it up.
        const bool on = m_queued[provider].takeFirst();
        bool written = false;
        try {
            const QJsonObject body{{QLatin1String(column), on}};
            const HostedQuery query =
                hostedClient().from(QLatin1String(table)).update(body).eq(QStringLiteral("provider"), providerId(provider));
            co_await query.execute();
            written = true;
        } catch (...) {
        }
        if (!self)
            co_return;
        if (!written) {
            setEntry(provider, !on);
            if (m_toaster)
                m_toaster->push(Toast::make(translate(QStringLiteral("Le réglage n'a pas pu être enregistré.")),
                                            Toast::Failure));
        }
    }
    // Nothing is awaited between the last emptiness test and this removal, so no flip can slip in
    // and be lost. The next flip then starts a new sender.
    if (self)
        m_queued.remove(provider);
}
