/*
 * Trims in-line white space from service texts and cuts artist credits to their first name, using
 * one shared definition of a blank.
 */
#include "core/Blanks.h"

#include <QStringList>

bool isBlank(QChar c)
{
    // The tab is a control character, not a space separator, so it needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimBlanks(QStringView text)
{
    // Text made only of blanks ends with from == to, giving an empty view. The view points into
    // the caller's text, which must outlive it.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

QString leadArtist(const QString &credit)
{
    static const QStringList separators{QStringLiteral(", "),      QStringLiteral(" & "),
                                        QStringLiteral(" feat. "), QStringLiteral(" ft. "),
                                        QStringLiteral(" x "),     QStringLiteral(" et ")};
    QString text = credit;
    // Each search runs on what the previous cut left: "A feat. B & C" becomes "A feat. B", then
    // "A".
    for (const QString &separator : separators) {
        const qsizetype at = text.indexOf(separator, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.truncate(at);
    }
    return trimBlanks(text).toString();
}
