/*
 * Keeps one lyrics view's state in step with its track. Track changes, retries and the view's
 * completion meet in keyMayHaveChanged(), which compares keys, clears the old result and starts
 * the coroutine load(). Whatever that coroutine brings back goes through the setters, which emit a
 * signal only on a real change. A generation number ties each load to the state it may write.
 */
#include "nowplaying/LyricsLoader.h"

#include "core/Translation.h"
#include "playback/Lyrics.h"

#include <QPointer>


LyricsLoader::LyricsLoader(QObject *parent)
    : QObject(parent)
{
}

QVariant LyricsLoader::trackValue() const
{
    return m_track ? QVariant::fromValue(*m_track) : QVariant();
}

void LyricsLoader::setTrack(const QVariant &track)
{
    // An undefined value, or one that is not a Track, clears the track.
    setTrack(track.canConvert<Track>() && track.isValid() ? std::optional<Track>(track.value<Track>()) : std::nullopt);
}

void LyricsLoader::setTrack(const std::optional<Track> &track)
{
    if (track == m_track)
        return;
    m_track = track;
    emit trackChanged();
    // A track whose other fields changed but whose id did not is announced, yet keeps its lyrics,
    // because the key is the same.
    keyMayHaveChanged();
}

void LyricsLoader::retry()
{
    ++m_attempt;
    emit attemptChanged();
    keyMayHaveChanged();
}

QVariant LyricsLoader::currentLine(double seconds) const
{
    return m_lyrics ? m_lyrics->currentLine(seconds) : QVariant();
}

QString LyricsLoader::plainWithLineHeight(double pixels) const
{
    QString html = plain().toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The lyrics go in with the last arg(), so a "%1" sung in them is not taken for a placeholder.
    return QStringLiteral("<div style=\"line-height: %1px\">%2</div>").arg(qRound(pixels)).arg(html);
}

void LyricsLoader::componentComplete()
{
    m_complete = true;
    keyMayHaveChanged();
}

QString LyricsLoader::key() const
{
    // Track "abc" after two retries gives "abc#2"; no track gives "#0" at first.
    return (m_track ? m_track->id : QString()) + QLatin1Char('#') + QString::number(m_attempt);
}

void LyricsLoader::keyMayHaveChanged()
{
    if (!m_complete || m_loadedKey == key())
        return;
    m_loadedKey = key();
    // Raised before the test for a track, so that losing the track also outdates a running load.
    const quint64 generation = ++m_generation;
    setLyrics(std::nullopt);
    setRetryable(false);
    if (!m_track) {
        // A load still running for the last track will write nothing, so its spinner stops here.
        setLoading(false);
        setError(translate(QStringLiteral("Paroles indisponibles pour ce titre.")));
        return;
    }
    // Set before load(), which runs at once up to its first suspension and could otherwise finish
    // before loading turns true.
    setLoading(true);
    setError(std::nullopt);
    load(*m_track, generation);
}

QCoro::Task<> LyricsLoader::load(Track track, quint64 generation)
{
    // The view may be destroyed during the wait, so `self` is tested before any member is read.
    QPointer<LyricsLoader> self(this);
    std::optional<SongLyrics> lyrics;
    std::optional<QString> error;
    bool retryable = false;
    try {
        lyrics = co_await Lyrics::load(std::move(track));
    } catch (const LyricsError &failure) {
        error = failure.message();
        retryable = failure.kind() == LyricsError::Kind::busy;
    } catch (...) {
        error = translate(QStringLiteral("Impossible de charger les paroles."));
        retryable = true;
    }
    // A load for an older key (another track, or before a retry) leaves the newer one's state alone.
    if (!self || generation != m_generation)
        co_return;
    if (lyrics) {
        setLyrics(std::move(lyrics));
    } else {
        setError(error);
        setRetryable(retryable);
    }
    // Last, so that whoever reacts to the end of loading finds the lyrics or the error in place.
    setLoading(false);
}

void LyricsLoader::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void LyricsLoader::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void LyricsLoader::setRetryable(bool retryable)
{
    if (retryable == m_retryable)
        return;
    m_retryable = retryable;
    emit retryableChanged();
}

void LyricsLoader::setLyrics(std::optional<SongLyrics> lyrics)
{
    if (lyrics == m_lyrics)
        return;
    m_lyrics = std::move(lyrics);
    emit lyricsChanged();
}
