#include "LyricsFixture.h"

#include "core/Config.h"
#include "playback/Lyrics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// Completes at once, so the client's delays cost the tests no time.
QCoro::Task<> noWait()
{
    co_return;
}

// Encoded as in the request's address, so that titles compare byte for byte.
QByteArray titleQuery(const Track &track)
{
    return "track_name=" + QUrl::toPercentEncoding(track.title);
}

} // namespace

LyricsFixture::LyricsFixture()
    : m_standin(std::make_unique<Standin>())
{
    // Without a server nothing is configured; tests must check `isRunning()` first.
    if (!m_standin->isRunning())
        return;
    Config::setDictionaryForTesting(m_standin->configDictionary());
    Lyrics::setWaitForTesting([](std::chrono::milliseconds) { return noWait(); });
}

LyricsFixture::~LyricsFixture()
{
    Lyrics::setWaitForTesting({});
}

Track LyricsFixture::track(double duration)
{
    Track track;
    ++m_tracks;
    track.id = QStringLiteral("deezer:lyricsview%1").arg(m_tracks);
    track.title = QStringLiteral("Chanson%1").arg(m_tracks);
    track.artist = QStringLiteral("Artiste");
    track.album = QStringLiteral("Album");
    track.duration = duration;
    return track;
}

void LyricsFixture::answer(const Track &track, int status, const QByteArray &body, int delayMs)
{
    // The title ends the name with a digit: "&" after it keeps Chanson1 from matching Chanson12.
    m_standin->fault(QStringLiteral("lyrics"), "GET", "/api/get?" + titleQuery(track) + "&*", status, body, delayMs);
}

void LyricsFixture::lyrics(const Track &track, const QStringList &lrcLines, const QString &plain)
{
    // Lyrics that are absent are sent as JSON null, not as empty strings.
    QJsonObject record{{"trackName", track.title}, {"artistName", track.artist}, {"instrumental", false},
                       {"plainLyrics", plain.isEmpty() ? QJsonValue() : QJsonValue(plain)},
                       {"syncedLyrics", lrcLines.isEmpty() ? QJsonValue() : QJsonValue(lrcLines.join('\n'))}};
    answer(track, 200, QJsonDocument(record).toJson(QJsonDocument::Compact));
}

int LyricsFixture::requestsFor(const Track &track) const
{
    int count = 0;
    for (const RecordedRequest &request : m_standin->requests(QStringLiteral("lyrics")))
        count += request.query().contains(titleQuery(track) + '&') ? 1 : 0;
    return count;
}

// The track counter goes on, since reusing a title could bring back lyrics already kept.
void LyricsFixture::reset()
{
    m_standin->clearFaults();
    m_standin->clearRequests();
}
