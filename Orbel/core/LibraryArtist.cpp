#include "core/LibraryArtist.h"

#include "core/Blanks.h"
#include "core/ValueHash.h"

namespace {

// White space as the credit separators see it: any Unicode space, tab or line break.
bool isSeparatorSpace(QChar c)
{
    return c.isSpace();
}

bool isFeat(const QString &text, qsizetype at)
{
    static const char16_t word[] = u"feat";
    if (at + 4 > text.size())
        return false;
    for (int i = 0; i < 4; ++i) {
        if (text.at(at + i).toLower().unicode() != word[i])
            return false;
    }
    return true;
}

// Where the first credit separator starts: ",\s*", "\s+&\s+" or "\s+feat\.?\s+" (any case).
qsizetype firstSeparator(const QString &credit)
{
    const qsizetype n = credit.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = credit.at(i);
        if (c == QLatin1Char(','))
            return i;
        if (!isSeparatorSpace(c)) {
            ++i;
            continue;
        }
        // A run of white space: a match can only start at its first character.
        qsizetype j = i;
        while (j < n && isSeparatorSpace(credit.at(j)))
            ++j;
        if (j + 1 < n && credit.at(j) == QLatin1Char('&') && isSeparatorSpace(credit.at(j + 1)))
            return i;
        if (isFeat(credit, j)) {
            qsizetype k = j + 4;
            if (k < n && isSeparatorSpace(credit.at(k)))
                return i;
            if (k + 1 < n && credit.at(k) == QLatin1Char('.') && isSeparatorSpace(credit.at(k + 1)))
                return i;
        }
        i = j;
    }
    return -1;
}

} // namespace

std::optional<QString> firstCreditedArtist(const QString &credit)
{
    const qsizetype end = firstSeparator(credit);
    const QStringView name = trimBlanks(QStringView(credit).first(end < 0 ? credit.size() : end));
    if (name.isEmpty())
        return std::nullopt;
    return name.toString();
}

size_t qHash(const LibraryArtist &artist, size_t seed) noexcept
{
    size_t hash = ValueHash::of(seed, artist.name, artist.artworkURL);
    for (const Track &track : artist.tracks)
        hash = ValueHash::combine(hash, qHash(track, 0));
    hash = ValueHash::combine(hash, size_t(artist.tracks.size()));
    for (const LibraryCard &card : artist.albums)
        hash = ValueHash::combine(hash, qHash(card, 0));
    return ValueHash::combine(hash, size_t(artist.albums.size()));
}
