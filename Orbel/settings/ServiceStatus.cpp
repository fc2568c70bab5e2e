/*
 * Words the state of a linked service for display: not linked, failed, never synced, or synced
 * some time ago. describe is the entry point for QML: it resolves the id, checks that the
 * session's library is loaded, finds the service there and passes it to text and isError. The
 * order of the checks decides which message wins when several could apply. Nothing is stored here;
 * the result is worked out anew from the session and the clock on each call.
 */
#include "settings/ServiceStatus.h"

#include "account/Session.h"
#include "core/Translation.h"

namespace {

// 59 seconds still reads as just now; 60 goes to timeAgo and reads as one minute.
constexpr qint64 justNowSeconds = 60;

// One row of the age table: the unit's length in seconds and its words. timeAgo takes the first
// row that fits, so the order matters, and the last row must be one second long.
struct Unit
{
    qint64 seconds;
    const char *english;
    const char *englishPlural;
    const char *french;
    const char *frenchPlural;
};

// Largest first. A month counts 30 days and a year 365: the phrase is a rough age, not a date.
constexpr Unit units[] = {
    {365 * 86400, "year", "years", "an", "ans"},
    {30 * 86400, "month", "months", "mois", "mois"},
    {7 * 86400, "week", "weeks", "semaine", "semaines"},
    {86400, "day", "days", "jour", "jours"},
    {3600, "hour", "hours", "heure", "heures"},
    {60, "minute", "minutes", "minute", "minutes"},
    {1, "second", "seconds", "seconde", "secondes"},
};

} // namespace

QString ServiceStatus::timeAgo(const QDateTime &then, const QDateTime &now, bool english)
{
    // A date in the future, as when two clocks disagree, counts as zero seconds.
    const qint64 elapsed = std::max<qint64>(0, then.secsTo(now));
    for (const Unit &unit : units) {
        // The one-second row is never skipped, so zero also finds a unit.
        if (elapsed < unit.seconds && unit.seconds > 1)
            continue;
        // Rounds down and drops the rest: 13 days give 1 week, 90000 seconds give 1 day, and 364
        // days give 12 months since they fall short of a year.
        const qint64 count = elapsed / unit.seconds;
        const QString number = QString::number(count);
        if (english)
            return number + QLatin1Char(' ') + QLatin1String(count == 1 ? unit.english : unit.englishPlural)
                + QLatin1String(" ago");
        // French keeps the singular for zero, "il y a 0 seconde", where English says "0 seconds
        // ago".
        return QStringLiteral("il y a ") + number + QLatin1Char(' ')
            + QLatin1String(count <= 1 ? unit.french : unit.frenchPlural);
    }
    return {};
}

QString ServiceStatus::text(MusicProvider provider, const std::optional<LinkedService> &service, const QDateTime &now)
{
    if (!service) {
        return provider == MusicProvider::deezer
            ? translate(QStringLiteral("Deezer n'accepte pas de nouvelles connexions d'apps pour le moment."))
            : translate(QStringLiteral("Non lié"));
    }
    // Errors are tested before dates, so a service that synced earlier still shows its failure.
    // These texts leave out the account name.
    if (service->syncError == QLatin1String("expired"))
        return translate(QStringLiteral("Accès expiré, délie puis relie le service."));
    if (service->syncError == QLatin1String("failed"))
        return translate(QStringLiteral("La synchronisation a échoué, réessaie."));

    // With the display name "Nova", a service never synced reads "Nova · Jamais synchronisé";
    // without a name the text stands alone.
    const QString prefix = service->displayName ? *service->displayName + QStringLiteral(" \u00B7 ") : QString();
    if (!service->lastSyncedAt)
        return prefix + translate(QStringLiteral("Jamais synchronisé"));
    // A negative difference also lands here, so a sync time slightly ahead of the clock reads as
    // just now.
    if (service->lastSyncedAt->secsTo(now) < justNowSeconds)
        return prefix + translate(QStringLiteral("Synchronisé à l'instant"));
    return prefix + translate(QStringLiteral("Synchronisé ")) + timeAgo(*service->lastSyncedAt, now, isEnglish());
}

bool ServiceStatus::isError(const std::optional<LinkedService> &service)
{
    // Any recorded error counts, not only the two values text has words for. A service that is not
    // linked is no error.
    return service && service->syncError.has_value();
}

std::optional<LinkedService> ServiceStatus::linkedService(const Session &session, MusicProvider provider)
{
    for (const LinkedService &service : session.library().services) {
        // Returns a copy of the first match, so the result stays valid if the session's library
        // changes.
        if (service.provider == provider)
            return service;
    }
    return std::nullopt;
}

QVariantMap ServiceStatus::describe(Session *session, const QString &providerId) const
{
    const std::optional<MusicProvider> provider = providerFromId(providerId);
    // An unknown id gives an empty map without even the "known" key.
    if (!provider)
        return {};
    // Until a load has read the linked services, whether this one is linked is not known.
    if (!session || !session->libraryLoaded()) {
        // A missing session reads as loading, not as failed.
        const bool failed = session && session->libraryFailed();
        return {
            {QStringLiteral("known"), false},
            {QStringLiteral("linked"), false},
            {QStringLiteral("text"), failed ? translate(QStringLiteral("État inconnu pour l'instant"))
                                            : translate(QStringLiteral("Chargement…"))},
            {QStringLiteral("error"), false},
        };
    }
    const std::optional<LinkedService> service = linkedService(*session, *provider);
    // Same four keys as the unknown state above, so a binding can read them in either case. The
    // current time is taken here and passed down, which keeps text independent of the clock.
    return {
        {QStringLiteral("known"), true},
        {QStringLiteral("linked"), service.has_value()},
        {QStringLiteral("text"), text(*provider, service, QDateTime::currentDateTimeUtc())},
        {QStringLiteral("error"), isError(service)},
    };
}
