/*
 * Looks a French text up in the table when English is active, then puts the arguments in its
 * places. The language is worked out again at each call, from the stored setting first and the
 * desktop second. TranslationText gathers a key and its arguments for the same path, and
 * TranslationState tells QML when to ask again.
 */
#include "core/Translation.h"

#include "core/Defaults.h"
#include "core/Settings.h"
#include "core/SystemLanguage.h"

namespace {

// Every place is filled in one pass over the text, so a value that holds "%@" or "%1$@" is shown
// as written and never read again. "%n$@" takes argument n; each "%@" takes the next argument in
// turn; places without an argument stay as written.
QString fillPlaceholders(const QString &text, const QStringList &args)
{
    QString result;
    result.reserve(text.size() + 16 * args.size());
    // Advanced by "%@" only, so numbered places do not use up its turn: "%2$@, %@" with A and B
    // gives "B, A".
    qsizetype nextPlain = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%') || i + 1 >= n) {
            result.append(c);
            ++i;
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('@')) {
            if (nextPlain < args.size()) {
                result.append(args.at(nextPlain++));
            } else {
                result.append(QLatin1String("%@"));
            }
            i += 2;
            continue;
        }
        // "%<digits>$@"
        qsizetype j = i + 1;
        // isDigit also accepts digits of other scripts; the bound keeps to ASCII.
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128)
            ++j;
        // Needs at least one digit and both closing characters. In "%1$@" at i = 0, j stops at 2,
        // the number is the one character at 1, and reading resumes at 4.
        if (j > i + 1 && j + 1 < n && text.at(j) == QLatin1Char('$') && text.at(j + 1) == QLatin1Char('@')) {
            bool ok = false;
            // A number too large for the type clears ok, and the place stays as written.
            const qsizetype number = QStringView(text).mid(i + 1, j - i - 1).toLongLong(&ok);
            if (ok && number >= 1 && number <= args.size()) {
                result.append(args.at(number - 1));
                i = j + 2;
                continue;
            }
        }
        // Not a place that can be filled: only the "%" is copied, and the characters after it are
        // read as ordinary text. In "%%@" the second "%" therefore still starts a place.
        result.append(c);
        ++i;
    }
    return result;
}

} // namespace

bool isEnglish()
{
    // Read from the store itself: lookups also happen off the main thread.
    const QString language = SettingValues(Defaults::standard()).language();
    if (language == QLatin1String("fr"))
        return false;
    if (language == QLatin1String("en"))
        return true;
    // Any other stored value, such as "system", leaves the choice to the desktop.
    return systemPrefersEnglish();
}

QLocale formattingLocale()
{
    return isEnglish() ? QLocale(QStringLiteral("en_US")) : QLocale(QStringLiteral("fr_FR"));
}

QString translate(const QString &french, const QStringList &args)
{
    QString text = french;
    if (isEnglish()) {
        // The lookup comes before filling because the table's keys hold the places, not the
        // values. A text without an entry stays French.
        const auto &pairs = translationTable();
        const auto it = pairs.constFind(french);
        if (it != pairs.constEnd())
            text = *it;
    }
    if (args.isEmpty())
        return text;
    return fillPlaceholders(text, args);
}

TranslationText &TranslationText::append(const QString &literal)
{
    key += literal;
    return *this;
}

// Place and value are added together, which keeps the nth "%@" matched to the nth argument.
TranslationText &TranslationText::appendTranslationArgument(const QString &value)
{
    key += QLatin1String("%@");
    arguments.append(value);
    return *this;
}

// The digits are written without grouping in either language: 12000 gives "12000".
TranslationText &TranslationText::appendTranslationNumber(qint64 value)
{
    key += QLatin1String("%@");
    arguments.append(QString::number(value));
    return *this;
}

TranslationState::TranslationState(QObject *parent)
    : QObject(parent)
{
    connect(&Settings::standard(), &Settings::languageChanged, this, [this] {
        // Raised before the signal, so that bindings evaluated by it read the new number.
        ++m_revision;
        emit languageChanged();
    });
}

QString TranslationState::translate(const QString &text, const QStringList &args) const
{
    // The leading "::" picks the free function; without it this method would call itself.
    return ::translate(text, args);
}
