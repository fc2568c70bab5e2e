// libFuzzer target for the lyrics service's records and the LRC parser: whatever the bytes, parsing
// must not crash and must give well-formed lyrics (ids 0, 1, 2 …, timed lines sorted by start,
// each end at or after its start, a current line that has started).
#include "playback/SongLyrics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void check(const std::optional<SongLyrics> &lyrics)
{
    if (!lyrics)
        return;
    require(!lyrics->lines.isEmpty());
    std::optional<double> previous;
    for (qsizetype i = 0; i < lyrics->lines.size(); ++i) {
        const LyricsLine &line = lyrics->lines[i];
        require(line.id == int(i));
        require(line.start.has_value() == lyrics->lines.first().start.has_value());
        if (!line.start) {
            require(!line.end);
            continue;
        }
        require(!line.text.isEmpty());
        require(std::isfinite(*line.start));
        require(!previous || *previous <= *line.start);
        require(!line.end || *line.start <= *line.end);
        previous = line.start;
        const auto current = lyrics->currentLineID(*line.start);
        require(!current || *lyrics->lines[*current].start <= *line.start);
    }
    require(!lyrics->currentLineID(-1.0));
    (void)qHash(*lyrics);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    check(Lyrics::parseSynced(text, std::nullopt));
    check(Lyrics::parseSynced(text, text));

    Lyrics::Record plainOnly;
    plainOnly.plainLyrics = text;
    check(Lyrics::fromRecord(plainOnly));

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    if (const auto record = Lyrics::Record::fromJson(value))
        check(Lyrics::fromRecord(*record));
    return 0;
}
