#include "HostLanguage.h"

#include "core/TranslationTable.h"

#include <QLocale>

bool HostLanguage::english()
{
    return !QLocale::system().uiLanguages().value(0, QStringLiteral("fr")).startsWith(QLatin1String("fr"));
}

QString HostLanguage::translate(const QString &french)
{
    if (!english())
        return french;
    return translationTable().value(french, french);
}
