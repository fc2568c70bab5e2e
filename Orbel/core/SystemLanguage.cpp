/*
 * Chooses between French and English from the first preferred language alone, taken from the
 * override when one is set and from the desktop otherwise. The mutex guards the override, which
 * may be read and replaced from different threads.
 */
#include "core/SystemLanguage.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex preferredMutex;
std::optional<QStringList> preferredOverride;

QStringList preferredLanguages()
{
    {
        // The lock covers only the copy of the override; the desktop is asked after it is
        // released.
        QMutexLocker locker(&preferredMutex);
        if (preferredOverride)
            return *preferredOverride;
    }
    return QLocale::system().uiLanguages();
}

} // namespace

void setPreferredLanguagesForTesting(const std::optional<QStringList> &languages)
{
    QMutexLocker locker(&preferredMutex);
    preferredOverride = languages;
}

bool systemPrefersEnglish()
{
    const QStringList languages = preferredLanguages();
    // "fr-CA" gives false, "en-US" and "de-DE" give true.
    const QString first = languages.isEmpty() ? QStringLiteral("fr") : languages.first();
    return !first.startsWith(QLatin1String("fr"));
}
