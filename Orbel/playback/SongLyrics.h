#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

class QJsonValue;

// One line of lyrics. `id` is its position in its SongLyrics; untimed lyrics have neither `start`
// nor `end`, and the last timed line has no `end`.
struct LyricsLine {
    Q_GADGET
    QML_VALUE_TYPE(lyricsLine)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QVariant start READ startValue)  // seconds, or undefined when untimed
    Q_PROPERTY(QVariant end READ endValue)      // seconds, or undefined
public:
    int id = 0;
    QString text;
    std::optional<double> start;
    std::optional<double> end;

    QVariant startValue() const { return start ? QVariant(*start) : QVariant(); }
    QVariant endValue() const { return end ? QVariant(*end) : QVariant(); }

    friend bool operator==(const LyricsLine &, const LyricsLine &) = default;
};
size_t qHash(const LyricsLine &line, size_t seed = 0) noexcept;

// The lyrics of one track: lines in display order (ids 0, 1, 2 …) and the whole text.
struct SongLyrics {
    Q_GADGET
    QML_VALUE_TYPE(songLyrics)
    Q_PROPERTY(QVariantList lines READ lineValues)
    Q_PROPERTY(QString plain MEMBER plain)
    Q_PROPERTY(bool timed READ isTimed)
public:
    QList<LyricsLine> lines;
    QString plain;

    // The id of the line being sung at `seconds`: the last line that has started and not ended.
    // None before the first line, in a gap between lines, and for untimed lyrics.
    std::optional<int> currentLineID(double seconds) const;
    // The same for QML: the id, or undefined.
    Q_INVOKABLE QVariant currentLine(double seconds) const;

    bool isTimed() const;
    QVariantList lineValues() const;

    friend bool operator==(const SongLyrics &, const SongLyrics &) = default;
};
size_t qHash(const SongLyrics &lyrics, size_t seed = 0) noexcept;

namespace Lyrics {

// One record of the lyrics service. Every key may be missing or null.
struct Record {
    std::optional<double> duration;  // seconds
    std::optional<bool> instrumental;
    std::optional<QString> plainLyrics;
    std::optional<QString> syncedLyrics;  // LRC

    // None when `value` is not an object or a known key holds a value of another JSON type.
    static std::optional<Record> fromJson(const QJsonValue &value);

    friend bool operator==(const Record &, const Record &) = default;
};

// Timed lines from the synced text when it has any, else untimed lines from the plain text.
std::optional<SongLyrics> fromRecord(const Record &record);

// LRC text to timed lines. Each "[mm:ss.xx]" tag of a line gives one line with the text after the
// line's last tag; lines without a tag (metadata such as "[ar:…]", plain text) are dropped.
// None when no line carries text.
std::optional<SongLyrics> parseSynced(const QString &lrc, const std::optional<QString> &plain);

} // namespace Lyrics
