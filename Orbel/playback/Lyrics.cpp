/*
 * Fetches the lyrics of a track from a web service and keeps them in memory. load() drives the
 * rest: it answers from the cache, else tries get(), then search() when get() finds no record, and
 * turns the chosen record into lyrics or a LyricsError. Both lookups go through request(), which
 * builds the address, retries, and separates a 404, returned as no body, from failures, which are
 * thrown. The cache and the test wait are function statics without a lock, so calls must stay on
 * one thread.
 */
#include "playback/Lyrics.h"

#include "core/Blanks.h"
#include "core/Config.h"
#include "core/Network.h"
#include "core/Translation.h"
#include "core/TransportError.h"

#include <QHash>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

LyricsError::LyricsError(Kind kind)
    : m_kind(kind)
{
}

QString LyricsError::message() const
{
    switch (m_kind) {
    case Kind::notFound:
        return translate(QStringLiteral("Paroles indisponibles pour ce titre."));
    case Kind::instrumental:
        return translate(QStringLiteral("Morceau instrumental."));
    case Kind::busy:
        return translate(QStringLiteral("Le service de paroles est saturé, réessaie dans un instant."));
    }
    return {};
}

const char *LyricsError::what() const noexcept
{
    switch (m_kind) {
    case Kind::notFound:
        return "lyrics not found";
    case Kind::instrumental:
        return "instrumental track";
    case Kind::busy:
        return "lyrics service busy";
    }
    return "lyrics error";
}

// Hashes the kind alone, the one field operator== compares, so equal errors hash alike.
size_t qHash(const LyricsError &error, size_t seed) noexcept
{
    return qHash(int(error.kind()), seed);
}

namespace Lyrics {

namespace {

constexpr int maxSends = 3;
constexpr auto requestTimeout = 10s;

QHash<QString, SongLyrics> &cache()
{
    static QHash<QString, SongLyrics> lyricsByTrackId;
    return lyricsByTrackId;
}

Wait &waitOverride()
{
    static Wait wait;
    return wait;
}

QCoro::Task<> pause(std::chrono::milliseconds duration)
{
    if (const Wait &wait = waitOverride())
        co_await wait(duration);
    else
        co_await QCoro::sleepFor(duration);
}

// A 200 answer with an HTML page or a cut-off body fails here, which makes request() send again
// rather than hand it to its callers.
bool holdsJsonContainer(const QByteArray &body)
{
    if (body.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
}

// The wait that "Retry-After" asks for, in seconds, when it is a plain number (an HTTP date is not).
std::optional<double> retryAfter(const Network::Reply &reply)
{
    const QByteArray header = reply.header("Retry-After").trimmed();
    if (header.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromLatin1(header).toDouble(&ok);
    if (!ok || std::isnan(seconds))
        return std::nullopt;
    return seconds;
}

std::chrono::milliseconds seconds(double value)
{
    return std::chrono::milliseconds(qint64(std::llround(value * 1000)));
}

// The errors the URL loading layer would give for a server that answers but makes no sense. Like
// every TransportError, the message names the host only.
TransportError badServerResponse(const QUrl &url)
{
    return TransportError(QNetworkReply::UnknownServerError,
                          QStringLiteral("badServerResponse (%1)").arg(url.host()));
}

TransportError cannotParseResponse(const QUrl &url)
{
    return TransportError(QNetworkReply::ProtocolFailure,
                          QStringLiteral("cannotParseResponse (%1)").arg(url.host()));
}

QString queryValue(const QString &value)
{
    // Everything but the unreserved characters is escaped, "+" and "&" included, so that a title
    // such as "Rock & Roll" or "C+C" reaches the service as written.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QUrl baseURL()
{
    QString root = Config::serviceURL(QStringLiteral("OrbelLyricsURL")).toString();
    if (!root.endsWith(u'/'))
        root += u'/';
    // The closing slash matters to resolved() in request(): "get" is then added after "api/",
    // where without it "get" would replace "api".
    return QUrl(root + QStringLiteral("api/"));
}

QByteArray userAgent()
{
    static const QByteArray value = QStringLiteral("Orbel/%1 (%2)")
                                        .arg(Config::version(), Config::website().toString())
                                        .toUtf8();
    return value;
}

QCoro::Task<SongLyrics> load(Track track)
{
    if (const auto cached = cache().constFind(track.id); cached != cache().constEnd())
        co_return *cached;

    std::optional<Record> record = co_await get(track);
    // get() is empty after a 404 or an answer that is no record. A busy or unreachable service
    // throws instead, so the search is not tried then.
    if (!record)
        record = co_await search(track);
    if (!record)
        throw LyricsError(LyricsError::Kind::notFound);
    // Tested before the text, so that an instrumental record without lyrics gives its own message
    // rather than notFound.
    if (record->instrumental.value_or(false))
        throw LyricsError(LyricsError::Kind::instrumental);
    // An exact match without usable lyrics is final: the search is not tried.
    std::optional<SongLyrics> lyrics = fromRecord(*record);
    if (!lyrics)
        throw LyricsError(LyricsError::Kind::notFound);
    // Failures have thrown by now and leave no entry, so the next load of that track asks the
    // service again.
    cache().insert(track.id, *lyrics);
    co_return *lyrics;
}

QCoro::Task<std::optional<Record>> get(Track track)
{
    QueryItems query{{QStringLiteral("track_name"), track.title},
                     {QStringLiteral("artist_name"), track.artist}};
    if (!track.album.isEmpty())
        query.append({QStringLiteral("album_name"), track.album});
    // An unknown duration (0 or less) is left out rather than sent as a false criterion; 215.6 is
    // sent as "216".
    if (track.duration > 0)
        query.append({QStringLiteral("duration"), QString::number(std::round(track.duration), 'f', 0)});

    const std::optional<QByteArray> body = co_await request(QStringLiteral("get"), query);
    if (!body)
        co_return std::nullopt;
    // An answer that does not read as a record sends the load on to the search.
    const QJsonDocument document = QJsonDocument::fromJson(*body);
    if (!document.isObject())
        co_return std::nullopt;
    co_return Record::fromJson(document.object());
}

QCoro::Task<std::optional<Record>> search(Track track)
{
    // The album and duration are not sent, which keeps the search wide; the duration is checked on
    // the results instead.
    const QueryItems query{{QStringLiteral("track_name"), cleanTitle(track.title)},
                           {QStringLiteral("artist_name"), cleanArtist(track.artist)}};
    const std::optional<QByteArray> body = co_await request(QStringLiteral("search"), query);
    if (!body)
        co_return std::nullopt;

    const QJsonDocument document = QJsonDocument::fromJson(*body);
    if (!document.isArray())
        co_return std::nullopt;
    QList<Record> candidates;
    for (const QJsonValue &value : document.array()) {
        std::optional<Record> record = Record::fromJson(value);
        if (!record)
            co_return std::nullopt;  // one unreadable record spoils the whole answer
        // A duration missing on either side cannot rule a record out. For a 200 s track, 204 s
        // still fits and 204.5 s does not.
        const bool durationFits = track.duration <= 0 || !record->duration
                                  || std::abs(*record->duration - track.duration) <= 4.0;
        if (durationFits)
            candidates.append(std::move(*record));
    }
    // Two passes, each in the service's order: a synced record in third place wins over a plain
    // one in first.
    for (const Record &record : std::as_const(candidates))
        if (hasText(record.syncedLyrics))
            co_return record;
    for (const Record &record : std::as_const(candidates))
        if (hasText(record.plainLyrics) || record.instrumental.value_or(false))
            co_return record;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> request(QString path, QueryItems query)
{
    QStringList pairs;
    for (const auto &[key, value] : std::as_const(query))
        pairs.append(queryValue(key) + u'=' + queryValue(value));
    QUrl url = baseURL().resolved(QUrl(path));
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);

    QNetworkRequest req(url);
    req.setRawHeader("User-Agent", userAgent());

    for (int attempt = 0;; ++attempt) {
        const bool last = attempt == maxSends - 1;
        // The default pause grows with the attempt: 1 s after the first send, 2 s after the
        // second.
        std::chrono::milliseconds wait = seconds(attempt + 1);
        try {
            const Network::Reply reply = co_await Network::send(req, "GET", {}, requestTimeout, BodyKind::Lyrics);
            if (!reply.isHttp) {
                if (last)
                    throw badServerResponse(url);
            } else if (reply.status == 200) {
                if (holdsJsonContainer(reply.body))
                    co_return reply.body;
                if (last)
                    throw cannotParseResponse(url);
            } else if (reply.status == 404) {
                co_return std::nullopt;
            } else if (reply.status == 429 || reply.status == 503) {
                if (last)
                    throw LyricsError(LyricsError::Kind::busy);
                // A Retry-After of 10 waits 3 s and one of 0 waits 1 s; without a usable number
                // the attempt's own 1 or 2 s stand.
                wait = seconds(std::clamp(retryAfter(reply).value_or(attempt + 1), 1.0, 3.0));
            } else if (last) {
                throw badServerResponse(url);
            }
        } catch (const TransportError &) {
            // This also catches the TransportErrors thrown above on the last send and passes them
            // on. The busy LyricsError is another type and leaves directly.
            if (last)
                throw;
        }
        // Outcomes worth another send meet here. The wait is outside the handler because co_await
        // is not allowed inside a catch block.
        co_await pause(wait);
    }
}

QString cleanTitle(const QString &title)
{
    static const QRegularExpression brackets(QStringLiteral(R"(\s*[\(\[][^\)\]]*[\)\]])"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    // Blanks are required around the dash, so a hyphenated word such as "Re-Do" is kept.
    static const QRegularExpression dashTail(QStringLiteral(R"(\s+-\s+.*$)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QString text = title;
    // Brackets go before the dash tail: "Song (a - b) End" becomes "Song End", while the other
    // order would leave "Song (a".
    text.remove(brackets);
    text.remove(dashTail);
    return trimBlanks(text).toString();
}

QString cleanArtist(const QString &artist)
{
    return leadArtist(artist);
}

void setWaitForTesting(Wait wait)
{
    // An empty Wait brings the real timer back, since pause() uses the override only when it holds
    // a function.
    waitOverride() = std::move(wait);
}

} // namespace Lyrics
