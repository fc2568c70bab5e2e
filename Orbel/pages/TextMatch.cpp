#include "pages/TextMatch.h"

#include <algorithm>
#include <array>

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Calls `each` with every code point of `text` (surrogate pairs joined).
template<class F>
void forEachCodePoint(QStringView text, F each)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        each(c);
    }
}

// The fold of one code point, worked out from the Unicode tables.
void foldSlowly(char32_t c, QString &out)
{
    if (c < 0x80) {
        out.append(QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        return;
    }
    const QString parts = QChar::decomposition(c);
    if (!parts.isEmpty()) {
        forEachCodePoint(parts, [&](char32_t part) { foldSlowly(part, out); });
        return;
    }
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return;
    default:
        break;
    }
    const char32_t folded = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(folded)) {
        out.append(QChar(QChar::highSurrogate(folded)));
        out.append(QChar(QChar::lowSurrogate(folded)));
    } else {
        out.append(QChar(char16_t(folded)));
    }
}

// Accented Latin letters make up most non-ASCII titles: their folds are worked out once, so a
// title made of them folds with one table look-up per character, into a buffer allocated once.
constexpr char16_t latinEnd = 0x250;

struct LatinFold
{
    std::array<char16_t, 4> chars{};
    qsizetype size = 0;
};

const std::array<LatinFold, latinEnd> &latinFolds()
{
    static const std::array<LatinFold, latinEnd> folds = [] {
        std::array<LatinFold, latinEnd> table;
        for (char32_t c = 0; c < latinEnd; ++c) {
            QString folded;
            foldSlowly(c, folded);
            // No letter of this range folds to more than a few characters; one that did would
            // simply keep its first four.
            table[c].size = std::min<qsizetype>(folded.size(), 4);
            for (qsizetype i = 0; i < table[c].size; ++i)
                table[c].chars[i] = folded[i].unicode();
        }
        return table;
    }();
    return folds;
}

// Folds `text` into `buffer` when every character of it is in the table; answers the folded
// length, or -1 when a character is beyond it.
qsizetype foldLatin(QStringView text, QString &buffer)
{
    const auto &folds = latinFolds();
    if (buffer.size() < text.size() * 4)
        buffer.resize(text.size() * 4);
    char16_t *out = reinterpret_cast<char16_t *>(buffer.data());
    qsizetype size = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= latinEnd)
            return -1;
        const LatinFold &fold = folds[c];
        for (qsizetype i = 0; i < fold.size; ++i)
            out[size++] = fold.chars[i];
    }
    return size;
}

void foldChar(char32_t c, QString &out)
{
    if (c < latinEnd) {
        const LatinFold &fold = latinFolds()[c];
        out.append(reinterpret_cast<const QChar *>(fold.chars.data()), fold.size);
    } else {
        foldSlowly(c, out);
    }
}

} // namespace

TextMatch::TextMatch(QStringView needle)
    : m_needle(fold(needle))
    , m_asciiNeedle(isAscii(m_needle))
{
}

void TextMatch::foldInto(QStringView text, QString &out)
{
    forEachCodePoint(text, [&](char32_t c) { foldChar(c, out); });
}

QString TextMatch::fold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    foldInto(text, out);
    return out;
}

bool TextMatch::foundIn(QStringView text) const
{
    if (m_needle.isEmpty())
        return false;
    // Most titles are plain ASCII: there, ignoring case is all folding does.
    if (m_asciiNeedle && isAscii(text))
        return text.contains(m_needle, Qt::CaseInsensitive);
    const qsizetype folded = foldLatin(text, m_buffer);
    if (folded >= 0)
        return QStringView(m_buffer.constData(), folded).contains(m_needle);
    m_buffer.resize(0);
    foldInto(text, m_buffer);
    return m_buffer.contains(m_needle);
}
