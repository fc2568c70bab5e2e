#pragma once

#include <QString>
#include <QStringView>

// "Contains" the way a person searching means it: letter case, accents and character width are
// ignored ("beyonce" finds "Beyoncé", "ELECTRO" finds "Électro"), and an empty text finds
// nothing. Made once per search text, then asked about many texts; asking reuses one buffer, so a
// search over a large library allocates almost nothing.
class TextMatch
{
public:
    explicit TextMatch(QStringView needle);

    bool isEmpty() const { return m_needle.isEmpty(); }
    bool foundIn(QStringView text) const;

    // The text with case folded and marks dropped, after the compatibility decomposition of each
    // character ("É" → "e", "ﬁ" → "fi", a full-width "Ａ" → "a").
    static QString fold(QStringView text);
    static void foldInto(QStringView text, QString &out);

private:
    QString m_needle;
    bool m_asciiNeedle = true;
    mutable QString m_buffer;
};
