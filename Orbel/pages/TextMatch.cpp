#include "pages/TextMatch.h"

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

void foldChar(char32_t c, QString &out)
{
    if (c < 0x80) {
        out.append(QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        return;
    }
    const QString parts = QChar::decomposition(c);
    if (!parts.isEmpty()) {
        TextMatch::foldInto(parts, out);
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

} // namespace

TextMatch::TextMatch(QStringView needle)
    : m_needle(fold(needle))
    , m_asciiNeedle(isAscii(m_needle))
{
}

void TextMatch::foldInto(QStringView text, QString &out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        foldChar(c, out);
    }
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
    m_buffer.clear();
    foldInto(text, m_buffer);
    return m_buffer.contains(m_needle);
}
