/*
 * Turns lyrics records into SongLyrics values and tells which line is current at a given time. A
 * JSON value is first type-checked into a Record; fromRecord then tries the synced text through
 * parseSynced and falls back to the plain text, split at line breaks. Time tags become stamps that
 * are sorted, and each line's end comes from the stamp after it, so the lookup can rely on lines
 * being in order of start. Splitting and trimming work on views into the source string, which must
 * stay alive until the pieces are copied into QStrings.
 */
#include "playback/SongLyrics.h"

#include "core/Blanks.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Line breaks as the lyrics service's texts use them: LF, VT, FF, CR, NEL, LS, PS.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

template<typename Pred>
QStringView trimmedBy(QStringView text, Pred drop)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && drop(text[from]))
        ++from;
    // Testing to > from here as well keeps the range valid when the first loop has dropped
    // everything: the result is then an empty view.
    while (to > from && drop(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

QStringView trimBlanksAndBreaks(QStringView text)
{
    return trimmedBy(text, [](QChar c) { return isBlank(c) || isLineBreak(c); });
}

// A CR LF pair is one break: texts written on Windows would otherwise show a blank line after
// every line.
QList<QStringView> splitAtLineBreaks(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            pieces.append(text.sliced(from, i - from));
            // For "a\r\nb" the CR at 1 closes "a", i skips to 2 and the next piece starts at 3.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            from = i + 1;
        }
    }
    // Added without a condition, so there is at least one piece, and a text ending in a break
    // yields a last empty one.
    pieces.append(text.sliced(from));
    return pieces;
}

// "[mm:ss]", "[mm:ss.xx]", "[mm:ss.xxx]" and "[mm:ss:xx]". Digits are matched in the Unicode
// sense; a tag whose digits do not read as a number is then dropped.
const QRegularExpression &timeTag()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\[(\d+):(\d+(?:[.:]\d+)?)\])"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

std::optional<double> readNumber(QStringView digits)
{
    bool ok = false;
    // The seconds of "[01:02:50]" arrive as "02:50" and are read as 2.5, the same as "02.50".
    const double value = digits.toString().replace(u':', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Stamp {
    double time;
    QString text;
};

} // namespace

std::optional<int> SongLyrics::currentLineID(double seconds) const
{
    // Searched from the back so that the latest started line wins. The end is exclusive: with
    // lines starting at 10 and 15, second 15 belongs to the second one.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->start && *it->start <= seconds && (!it->end || seconds < *it->end))
            return it->id;
    }
    return std::nullopt;
}

QVariant SongLyrics::currentLine(double seconds) const
{
    const auto id = currentLineID(seconds);
    return id ? QVariant(*id) : QVariant();
}

bool SongLyrics::isTimed() const
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const LyricsLine &l) { return l.start.has_value(); });
}

QVariantList SongLyrics::lineValues() const
{
    QVariantList values;
    values.reserve(lines.size());
    for (const auto &line : lines)
        values.append(QVariant::fromValue(line));
    return values;
}

static size_t hashOptional(const std::optional<double> &value, size_t seed)
{
    // Presence is hashed along with the value, so that a start of 0 and no start feed the hash
    // differently.
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

size_t qHash(const LyricsLine &line, size_t seed) noexcept
{
    seed = qHashMulti(seed, line.id, line.text);
    seed = hashOptional(line.start, seed);
    return hashOptional(line.end, seed);
}

size_t qHash(const SongLyrics &lyrics, size_t seed) noexcept
{
    return qHashMulti(seed, qHashRange(lyrics.lines.cbegin(), lyrics.lines.cend()), lyrics.plain);
}

namespace Lyrics {

std::optional<Record> Record::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Record record;
    bool readable = true;
    // Missing and null both count as absent. Another type clears `readable`, which refuses the
    // whole record at the end, even when its other keys are good.
    auto present = [&](const char *key, QJsonValue::Type type) -> std::optional<QJsonValue> {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (v.type() != type) {
            readable = false;
            return std::nullopt;
        }
        return v;
    };
    if (auto v = present("duration", QJsonValue::Double))
        record.duration = v->toDouble();
    if (auto v = present("instrumental", QJsonValue::Bool))
        record.instrumental = v->toBool();
    if (auto v = present("plainLyrics", QJsonValue::String))
        record.plainLyrics = v->toString();
    if (auto v = present("syncedLyrics", QJsonValue::String))
        record.syncedLyrics = v->toString();
    if (!readable)
        return std::nullopt;
    return record;
}

std::optional<SongLyrics> parseSynced(const QString &lrc, const std::optional<QString> &plain)
{
    std::vector<Stamp> stamps;
    for (QStringView piece : splitAtLineBreaks(lrc)) {
        auto matches = timeTag().globalMatch(piece);
        if (!matches.hasNext())
            continue;
        std::vector<double> times;
        qsizetype textFrom = 0;
        while (matches.hasNext()) {
            const auto match = matches.next();
            // Moved on even when the tag's numbers turn out unreadable, so that a dropped tag does
            // not end up in the text.
            textFrom = match.capturedEnd(0);
            const auto minutes = readNumber(match.capturedView(1));
            const auto seconds = readNumber(match.capturedView(2));
            // "[01:02.50]" gives 62.5. A line with several tags, "[00:10][00:20]La", gives the
            // text "La" at 10 and at 20.
            if (minutes && seconds)
                times.push_back(*minutes * 60 + *seconds);
        }
        // Only what follows the last tag is the line; text between tags belongs to no line.
        const QString text = trimBlanks(piece.sliced(textFrom)).toString();
        for (double time : times)
            stamps.push_back({time, text});
    }

    // Repeated tags put stamps out of time order, and the ends below are read from the next stamp.
    // Stable, so that equal times keep the order of the text.
    std::stable_sort(stamps.begin(), stamps.end(),
                     [](const Stamp &a, const Stamp &b) { return a.time < b.time; });

    SongLyrics lyrics;
    for (size_t i = 0; i < stamps.size(); ++i) {
        // An empty tagged line only marks where the line before it ends.
        if (stamps[i].text.isEmpty())
            continue;
        LyricsLine line;
        // Counted from the kept lines, not from i: skipped empty stamps must leave no gap in the
        // ids.
        line.id = int(lyrics.lines.size());
        line.text = stamps[i].text;
        line.start = stamps[i].time;
        // The next stamp counts even when it is empty. With "A" at 10, an empty one at 14 and "B"
        // at 20, A ends at 14, nothing is current until 20, and B has no end.
        if (i + 1 < stamps.size())
            line.end = stamps[i + 1].time;
        lyrics.lines.append(std::move(line));
    }
    if (lyrics.lines.isEmpty())
        return std::nullopt;

    const QStringView trimmedPlain = plain ? trimBlanksAndBreaks(*plain) : QStringView();
    if (!trimmedPlain.isEmpty()) {
        lyrics.plain = trimmedPlain.toString();
    } else {
        QStringList texts;
        texts.reserve(lyrics.lines.size());
        for (const auto &line : std::as_const(lyrics.lines))
            texts.append(line.text);
        lyrics.plain = texts.join(u'\n');
    }
    return lyrics;
}

std::optional<SongLyrics> fromRecord(const Record &record)
{
    if (record.syncedLyrics) {
        // Synced text without a single usable line gives none here, and the plain text gets its
        // turn.
        if (auto timed = parseSynced(*record.syncedLyrics, record.plainLyrics))
            return timed;
    }
    if (!record.plainLyrics)
        return std::nullopt;
    const QStringView text = trimBlanksAndBreaks(*record.plainLyrics);
    if (text.isEmpty())
        return std::nullopt;
    SongLyrics lyrics;
    lyrics.plain = text.toString();
    // Trimming came first, so blank lines at either end are gone, while those between verses stay
    // as lines with empty text: "a\n\nb" gives ids 0, 1 and 2.
    const auto pieces = splitAtLineBreaks(text);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        LyricsLine line;
        line.id = int(i);
        line.text = pieces[i].toString();
        lyrics.lines.append(std::move(line));
    }
    return lyrics;
}

} // namespace Lyrics
