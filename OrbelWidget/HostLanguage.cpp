#include "HostLanguage.h"

#include <QHash>
#include <QLocale>

// The application's French-to-English pairs (Orbel/core/TranslationTable.cpp, compiled into the
// host too).
struct TranslationPair
{
    const char16_t *french;
    const char16_t *english;
};
extern const TranslationPair translationPairs[];
extern const qsizetype translationPairCount;

namespace {

const QHash<QString, QString> &pairs()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        built.reserve(translationPairCount);
        for (qsizetype i = 0; i < translationPairCount; ++i)
            built.insert(QString::fromUtf16(translationPairs[i].french), QString::fromUtf16(translationPairs[i].english));
        return built;
    }();
    return table;
}

} // namespace

bool HostLanguage::english()
{
    return !QLocale::system().uiLanguages().value(0, QStringLiteral("fr")).startsWith(QLatin1String("fr"));
}

QString HostLanguage::translate(const QString &french)
{
    if (!english())
        return french;
    return pairs().value(french, french);
}
