#pragma once

#include "core/Track.h"
#include "playback/SongLyrics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

// The three ways the lyrics service can come back empty-handed. Network failures are not among
// them: they come through as TransportError.
class LyricsError : public std::exception
{
public:
    enum class Kind { notFound, instrumental, busy };

    explicit LyricsError(Kind kind);

    Kind kind() const { return m_kind; }
    // The text shown to the user, in the active language.
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const LyricsError &a, const LyricsError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

size_t qHash(const LyricsError &error, size_t seed = 0) noexcept;

// Client of the public lyrics service. Every function runs on the GUI thread; the lyrics of each
// track loaded successfully are kept in memory, by track id, for the life of the process.
namespace Lyrics {

using QueryItems = QList<std::pair<QString, QString>>;

// The service's API root ("…/api/") and the User-Agent sent with every request.
QUrl baseURL();
QByteArray userAgent();

// The lyrics of `track`: from the cache, else the exact match, else the best search result.
// Throws LyricsError, or TransportError when the service cannot be reached or answers nonsense.
QCoro::Task<SongLyrics> load(Track track);

// The service's record for exactly this title, artist, album and duration; none when it has none.
QCoro::Task<std::optional<Record>> get(Track track);

// The best search result for the cleaned-up title and artist: a record with synced lyrics first,
// else one with plain lyrics or marked instrumental, among those whose duration is within 4 s.
QCoro::Task<std::optional<Record>> search(Track track);

// GET `path` under baseURL() with the query items, retrying busy and failing answers (at most three
// sends). The body of a 200 answer holding a JSON object or array; none for a 404.
QCoro::Task<std::optional<QByteArray>> request(QString path, QueryItems query);

// "Song (Remastered 2011) - Live" → "Song": no bracketed parts, nothing after " - ".
QString cleanTitle(const QString &title);
// "Artist feat. Other" → "Artist": the credit's first artist.
QString cleanArtist(const QString &artist);

// Tests: replaces the wait between two sends (by default a timer on the event loop).
using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
void setWaitForTesting(Wait wait);

} // namespace Lyrics
