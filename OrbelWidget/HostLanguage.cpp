/*
 * Looks French texts up in the translation table when the system prefers English, and otherwise
 * returns them unchanged.
 */
#include "HostLanguage.h"

#include "core/SystemLanguage.h"
#include "core/TranslationTable.h"

bool HostLanguage::english()
{
    return systemPrefersEnglish();
}

QString HostLanguage::translate(const QString &french)
{
    if (!english())
        return french;
    return translationTable().value(french, french);
}
