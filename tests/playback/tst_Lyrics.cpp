#include "common/Standin.h"
#include "core/Catalog.h"
#include "core/Config.h"
#include "core/Defaults.h"
#include "core/TransportError.h"
#include "playback/Lyrics.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What a load ended with: lyrics, a LyricsError or a TransportError.
struct Outcome {
    // capture() fills one of the three fields and leaves the others empty. An exception of another
    // type is not caught and leaves through load().
    std::optional<SongLyrics> lyrics;
    std::optional<LyricsError::Kind> error;
    std::optional<QString> transport;
};

// The track is taken by value so that the coroutine owns its copy while it is suspended. The
// co_await stands inside the try because that is where a failed load throws.
QCoro::Task<Outcome> capture(Track track)
{
    Outcome outcome;
    try {
        outcome.lyrics = co_await Lyrics::load(std::move(track));
    } catch (const LyricsError &error) {
        outcome.error = error.kind();
    } catch (const TransportError &error) {
        outcome.transport = error.message();
    }
    co_return outcome;
}

// waitFor runs an event loop until the coroutine ends, which lets network replies arrive while the
// test function blocks here.
Outcome load(const Track &track)
{
    return QCoro::waitFor(capture(track));
}

// A coroutine that is finished as soon as it is called; the wait hook returns it in place of a
// real pause.
QCoro::Task<> noWait()
{
    co_return;
}

// QJsonDocument holds an array or an object at its top. A value of another kind turns into an
// empty object here and is sent as "{}".
QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// "error:notFound", "transport:…" or the first line of the lyrics ("synced:…" or "plain:…").
QString summary(const Outcome &outcome)
{
    if (outcome.error) {
        switch (*outcome.error) {
        case LyricsError::Kind::notFound: return QStringLiteral("error:notFound");
        case LyricsError::Kind::instrumental: return QStringLiteral("error:instrumental");
        case LyricsError::Kind::busy: return QStringLiteral("error:busy");
        }
    }
    if (outcome.transport)
        return QStringLiteral("transport");
    // Lyrics without a single line get a word of their own, so they cannot pass for a notFound
    // error.
    if (!outcome.lyrics || outcome.lyrics->lines.isEmpty())
        return QStringLiteral("nothing");
    const LyricsLine &first = outcome.lyrics->lines.first();
    // The first line alone decides between "synced:" and "plain:"; later lines are not looked at.
    return (first.start ? QStringLiteral("synced:") : QStringLiteral("plain:")) + first.text;
}

} // namespace

class LyricsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cleanTitle_data();
    void cleanTitle();
    void cleanArtist_data();
    void cleanArtist();
    void errorMessages_data();
    void errorMessages();

    void requests_data();
    void requests();
    void demoLyrics_data();
    void demoLyrics();
    void cachedTrackSendsNothing();
    void failuresAreNotCached();
    void exactMatchAnswers_data();
    void exactMatchAnswers();
    void searchChoice_data();
    void searchChoice();
    void retries_data();
    void retries();
    void unreachableService();

private:
    // A track no other test loads, so that the cache never answers for it.
    Track track(const QString &title, const QString &artist, const QString &album, double duration);
    QList<QByteArray> lyricsTargets() const;
    // Tests that line up several replies for one path pass 1 for times, so that each reply is used
    // up and the next one takes its turn.
    void answer(const QByteArray &path, int status, const QByteArray &body, int times = -1,
                const QJsonObject &headers = {});
    Track demoTrack(const QString &title);

    // Built in initTestCase() and released in cleanupTestCase(), so the server's life does not
    // depend on when the test object is destroyed.
    std::unique_ptr<Standin> m_standin;
    StandinUser m_user;
    // The pauses asked for between attempts, in order. The hook from initTestCase() appends to it
    // and init() empties it.
    QList<std::chrono::milliseconds> m_waits;
    // Not reset between tests, so an id made by track() does not come back during the run.
    int m_trackNumber = 0;
};

void LyricsTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    // When this fails Qt Test skips the test functions, so none of them runs without a server.
    QVERIFY(m_standin->isRunning());
    Config::setDictionaryForTesting(m_standin->configDictionary());
    // Retries note their pause and go on at once, so rows with waits of several seconds take no
    // such time. The hook captures this and has to be removed before the object goes.
    Lyrics::setWaitForTesting([this](std::chrono::milliseconds wait) {
        m_waits.append(wait);
        return noWait();
    });
    // The account is linked to Spotify because demoTrack() searches with that provider.
    m_user = m_standin->createUser({QStringLiteral("spotify")});
}

// Qt Test calls this before each data row, not just before each function, so replies a row left
// unused cannot answer the next one.
void LyricsTest::init()
{
    m_standin->clearFaults();
    m_standin->clearRequests();
    m_waits.clear();
    // errorMessages() stores a language; without this removal it would carry over into the tests
    // that follow.
    Defaults::standard().remove(QStringLiteral("language"));
}

void LyricsTest::cleanupTestCase()
{
    // Takes away the hook that points at this object.
    Lyrics::setWaitForTesting({});
    m_standin.reset();
}

Track LyricsTest::track(const QString &title, const QString &artist, const QString &album, double duration)
{
    Track t;
    // Called from _data functions too, where each row gets its own id while the table is being
    // built.
    t.id = QStringLiteral("deezer:lyricstest%1").arg(++m_trackNumber);
    t.title = title;
    t.artist = artist;
    t.album = album;
    t.duration = duration;
    return t;
}

// The targets are the raw path and query, still percent-encoded, so the tests see the escaping
// exactly as it was sent.
QList<QByteArray> LyricsTest::lyricsTargets() const
{
    QList<QByteArray> targets;
    for (const RecordedRequest &request : m_standin->requests(QStringLiteral("lyrics")))
        targets.append(request.target);
    return targets;
}

void LyricsTest::answer(const QByteArray &path, int status, const QByteArray &body, int times,
                        const QJsonObject &headers)
{
    // The body travels as text inside the JSON of the fault, so replies have to be valid UTF-8.
    QJsonObject fault{{"method", "GET"}, {"path", QString::fromLatin1(path)}, {"status", status},
                      {"body", QString::fromUtf8(body)}, {"times", times}};
    if (!headers.isEmpty())
        fault.insert("headers", headers);
    // A failed comparison marks the test as failed but returns from this helper only; the calling
    // test goes on.
    QCOMPARE(m_standin->call(QStringLiteral("lyrics"), "POST", "/__standin/faults", json(fault)), 204);
}

// A track of the stand-in's demo catalogue as the backend gives it, from Spotify for its full
// duration (Deezer's are 30 s previews).
Track LyricsTest::demoTrack(const QString &title)
{
    QByteArray body;
    const int status = m_standin->call(
        QStringLiteral("backend"), "GET",
        "/api/mobile/search?q=" + QUrl::toPercentEncoding(title) + "&provider=spotify", {}, &body,
        {{"Authorization", "Bearer " + m_user.accessToken.toUtf8()}});
    // Both ways of finding nothing return a default Track, whose empty id demoLyrics() checks
    // before it loads.
    if (status != 200)
        return {};
    const CatalogResults results = CatalogResults::fromJson(QJsonDocument::fromJson(body).object());
    for (const Track &t : results.tracks)
        if (t.title == title)
            return t;
    return {};
}

void LyricsTest::cleanTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // Two cuts in one title: the bracketed part goes, and so does the tail after a dash with
    // spaces around it.
    QTest::newRow("bracketed part and live tail") << "Song (Remastered 2011) - Live" << "Song";
    QTest::newRow("square brackets") << "Song [Radio Edit]" << "Song";
    QTest::newRow("several brackets") << "Song (feat. X) [Mono]" << "Song";
    // The hyphen has no spaces around it, so it belongs to the title and is no separator.
    QTest::newRow("dash without spaces stays") << "Anti-Hero" << "Anti-Hero";
    QTest::newRow("untouched") << "Minuit passé" << "Minuit passé";
    QTest::newRow("spaces and tabs trimmed") << " \tSong\t " << "Song";
}

void LyricsTest::cleanTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(Lyrics::cleanTitle(title), expected);
}

void LyricsTest::cleanArtist_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("expected");
    QTest::newRow("feat.") << "Artist feat. Other" << "Artist";
    // The cut falls at the comma, and the ampersand after it goes with the rest.
    QTest::newRow("comma before ampersand") << "A, B & C" << "A";
    QTest::newRow("separator in any case") << "Ilo FT. Marr" << "Ilo";
    // The x ends the name here, with no space after it. It separates two artists only when it has
    // spaces on both sides, as in the next row.
    QTest::newRow("x needs spaces") << "Planet X" << "Planet X";
    QTest::newRow("x between names") << "Kaito Mori x Orchid Static" << "Kaito Mori";
    QTest::newRow("French et") << "Ines Caron et Nova Quartet" << "Ines Caron";
    QTest::newRow("trimmed") << "  Élodie  " << "Élodie";
}

void LyricsTest::cleanArtist()
{
    QFETCH(QString, artist);
    QFETCH(QString, expected);
    QCOMPARE(Lyrics::cleanArtist(artist), expected);
}

void LyricsTest::errorMessages_data()
{
    QTest::addColumn<QString>("language");
    // The kind is stored as an int and cast back to the enum in errorMessages().
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using K = LyricsError::Kind;
    QTest::newRow("not found, fr") << "fr" << int(K::notFound) << "Paroles indisponibles pour ce titre.";
    QTest::newRow("busy, fr") << "fr" << int(K::busy)
                              << "Le service de paroles est saturé, réessaie dans un instant.";
    QTest::newRow("not found, en") << "en" << int(K::notFound) << "No lyrics for this track.";
    QTest::newRow("instrumental, en") << "en" << int(K::instrumental) << "Instrumental track.";
    QTest::newRow("busy, en") << "en" << int(K::busy) << "The lyrics service is busy, try again in a moment.";
}

void LyricsTest::errorMessages()
{
    QFETCH(QString, language);
    QFETCH(int, kind);
    QFETCH(QString, message);
    // Set before the error is made and its message asked for, so that the text comes in the row's
    // language.
    Defaults::standard().setValue(QStringLiteral("language"), language);
    QCOMPARE(LyricsError(LyricsError::Kind(kind)).message(), message);
}

// Each row lists both targets in the order they are sent: the exact match first, then the search.
// The search carries neither album nor duration, even when the track has them.
void LyricsTest::requests_data()
{
    QTest::addColumn<Track>("track");
    QTest::addColumn<QList<QByteArray>>("targets");

    // 215.5 becomes 216, and 214.4 in a later row becomes 214.
    QTest::newRow("album and duration rounded half up")
        << track("Song Name", "Some Artist", "An Album", 215.5)
        << QList<QByteArray>{
               "/api/get?track_name=Song%20Name&artist_name=Some%20Artist&album_name=An%20Album&duration=216",
               "/api/search?track_name=Song%20Name&artist_name=Some%20Artist"};
    // An empty album and a duration of 0 count as unknown; their parameters are left out, not sent
    // empty.
    QTest::newRow("no album, no duration")
        << track("Song", "Artist", "", 0)
        << QList<QByteArray>{"/api/get?track_name=Song&artist_name=Artist",
                             "/api/search?track_name=Song&artist_name=Artist"};
    QTest::newRow("duration rounded down")
        << track("Song", "Artist", "", 214.4)
        << QList<QByteArray>{"/api/get?track_name=Song&artist_name=Artist&duration=214",
                             "/api/search?track_name=Song&artist_name=Artist"};
    QTest::newRow("search sends cleaned title and artist, get the originals")
        << track("Song (Remastered 2011) - Live", "Artist feat. Other", "", 0)
        << QList<QByteArray>{
               "/api/get?track_name=Song%20%28Remastered%202011%29%20-%20Live&artist_name=Artist%20feat.%20Other",
               "/api/search?track_name=Song&artist_name=Artist"};
    // Unescaped, the &, +, =, ? and # would change how the query is split or where it ends. The
    // ampersand in the title also shows that titles, unlike artists, are not cut there.
    QTest::newRow("reserved characters escaped")
        << track("Rock & Roll + C=D?", "A/B #1", "", 0)
        << QList<QByteArray>{
               "/api/get?track_name=Rock%20%26%20Roll%20%2B%20C%3DD%3F&artist_name=A%2FB%20%231",
               "/api/search?track_name=Rock%20%26%20Roll%20%2B%20C%3DD%3F&artist_name=A%2FB%20%231"};
    // Escaping works on UTF-8 bytes, so one accented letter gives two escapes: Ç becomes %C3%87.
    QTest::newRow("UTF-8 escaped")
        << track("Ça ira", "Élodie", "", 0)
        << QList<QByteArray>{"/api/get?track_name=%C3%87a%20ira&artist_name=%C3%89lodie",
                             "/api/search?track_name=%C3%87a%20ira&artist_name=%C3%89lodie"};
}

void LyricsTest::requests()
{
    QFETCH(Track, track);
    QFETCH(QList<QByteArray>, targets);
    // A 404 here and an empty list from the search make the load go through both requests and end
    // with notFound, whatever the track.
    answer("/api/get", 404, R"({"code":404,"name":"TrackNotFound"})");
    answer("/api/search", 200, "[]");

    QCOMPARE(summary(load(track)), QStringLiteral("error:notFound"));
    QCOMPARE(lyricsTargets(), targets);
    // Built from Config rather than written out, so the check still holds when the version or
    // website changes.
    const QByteArray agent = "Orbel/" + Config::version().toUtf8() + " (" + Config::website().toString().toUtf8() + ")";
    for (const RecordedRequest &request : m_standin->requests(QStringLiteral("lyrics"))) {
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("User-Agent"), agent);
        QVERIFY(!request.hasHeader("Authorization"));
    }
}

void LyricsTest::demoLyrics_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("exactMatchFails");
    QTest::addColumn<bool>("timed");
    // Empty when lyrics are expected; otherwise the summary of the error.
    QTest::addColumn<QString>("outcome");

    // In the demo catalogue "Minuit passé" has synced lyrics, "Tout ce bleu" plain ones, "Nos
    // silences" none and "Les quais de l'aube"… is the fifth song: instrumental.
    QTest::newRow("synced, exact match") << "Minuit passé" << false << true << QString();
    QTest::newRow("plain, exact match") << "Tout ce bleu" << false << false << QString();
    QTest::newRow("synced, found by the search") << "Minuit passé" << true << true << QString();
    QTest::newRow("plain, found by the search") << "Tout ce bleu" << true << false << QString();
    QTest::newRow("no lyrics") << "Nos silences" << false << false << "error:notFound";
}

void LyricsTest::demoLyrics()
{
    QFETCH(QString, title);
    QFETCH(bool, exactMatchFails);
    QFETCH(bool, timed);
    QFETCH(QString, outcome);
    Track demo = demoTrack(title);
    QVERIFY2(!demo.id.isEmpty(), "the demo catalogue has this track");
    // Two titles appear in two rows each. With the id unchanged, the second load would come from
    // the lyrics cache and send none of the requests counted below.
    demo.id += QStringLiteral("#") + QTest::currentDataTag();  // each row loads afresh
    if (exactMatchFails)
        answer("/api/get", 404, R"({"code":404})");

    const Outcome result = load(demo);
    // The row without lyrics ends here; the checks below need a result to look into.
    if (!outcome.isEmpty()) {
        QCOMPARE(summary(result), outcome);
        return;
    }
    QVERIFY2(result.lyrics, qPrintable(summary(result)));
    QCOMPARE(result.lyrics->isTimed(), timed);
    QVERIFY(!result.lyrics->plain.isEmpty());
    const auto targets = lyricsTargets();
    // A hit on the exact match needs one request. When that match is made to fail, the search adds
    // the second.
    QCOMPARE(targets.size(), exactMatchFails ? 2 : 1);
    QVERIFY(targets.first().startsWith("/api/get?"));
    if (exactMatchFails)
        QVERIFY(targets.last().startsWith("/api/search?"));
}

// The first reply can be used once and the second holds other words, so a repeated request would
// show both in the recorded targets and in the text.
void LyricsTest::cachedTrackSendsNothing()
{
    answer("/api/get", 200, json(QJsonObject{{"syncedLyrics", "[00:01.00]Once"}}), 1);
    const Track t = track("Cached", "Artist", "", 100);
    const Outcome first = load(t);
    QCOMPARE(summary(first), QStringLiteral("synced:Once"));
    QCOMPARE(lyricsTargets().size(), 1);

    m_standin->clearRequests();
    answer("/api/get", 200, json(QJsonObject{{"syncedLyrics", "[00:01.00]Changed"}}));
    const Outcome second = load(t);
    // No request at all may be sent, not even one whose answer is then thrown away.
    QCOMPARE(lyricsTargets(), QList<QByteArray>());
    QCOMPARE(second.lyrics, first.lyrics);
}

// The same track is loaded twice, id included. The first load ends with notFound, and the second
// must ask again and find the lyrics that have appeared since.
void LyricsTest::failuresAreNotCached()
{
    const Track t = track("Later", "Artist", "", 100);
    answer("/api/get", 404, "{}", 1);
    answer("/api/search", 200, "[]", 1);
    QCOMPARE(summary(load(t)), QStringLiteral("error:notFound"));

    m_standin->clearRequests();
    answer("/api/get", 200, json(QJsonObject{{"plainLyrics", "Now there"}}), 1);
    QCOMPARE(summary(load(t)), QStringLiteral("plain:Now there"));
    QCOMPARE(lyricsTargets().size(), 1);
}

void LyricsTest::exactMatchAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    // Tells apart rows that end alike: notFound may come straight from the exact match or after an
    // empty search.
    QTest::addColumn<bool>("searched");

    // The instrumental flag wins over the synced text in the same record.
    QTest::newRow("instrumental even with lyrics, no search")
        << json(QJsonObject{{"instrumental", true}, {"syncedLyrics", "[00:01.00]La"}}) << "error:instrumental"
        << false;
    // The synced text has a tag but no timed line, and the plain text is only spaces. The record
    // itself is readable, so its answer is final and no search follows.
    QTest::newRow("record without usable lyrics ends the load")
        << json(QJsonObject{{"syncedLyrics", "[ar:x]"}, {"plainLyrics", "  "}}) << "error:notFound" << false;
    QTest::newRow("synced text without lines falls back to plain")
        << json(QJsonObject{{"syncedLyrics", "[00:01.00]"}, {"plainLyrics", "Plain one"}}) << "plain:Plain one"
        << false;
    // A duration given as text makes the whole record unreadable, although its lyrics would be
    // fine. It counts as no match, and the search is asked.
    QTest::newRow("undecodable record goes on to the search")
        << json(QJsonObject{{"duration", "long"}, {"syncedLyrics", "[00:01.00]La"}}) << "error:notFound" << true;
    QTest::newRow("array goes on to the search")
        << json(QJsonArray{QJsonObject{{"syncedLyrics", "[00:01.00]La"}}}) << "error:notFound" << true;
}

void LyricsTest::exactMatchAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(bool, searched);
    answer("/api/get", 200, body);
    answer("/api/search", 200, "[]");
    QCOMPARE(summary(load(track("Exact", "Artist", "", 100))), outcome);
    QCOMPARE(lyricsTargets().size(), searched ? 2 : 1);
}

void LyricsTest::searchChoice_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<QJsonArray>("records");
    QTest::addColumn<QString>("outcome");

    // Neither of these two candidates has a duration, so length does not rule them out in the rows
    // that use them.
    const QJsonObject plainA{{"plainLyrics", "Plain A"}};
    const QJsonObject syncedB{{"syncedLyrics", "[00:01.00]Synced B"}};
    QTest::newRow("synced preferred to an earlier plain") << 200.0 << QJsonArray{plainA, syncedB} << "synced:Synced B";
    QTest::newRow("first plain when none is synced")
        << 200.0 << QJsonArray{QJsonObject{{"syncedLyrics", ""}}, plainA, QJsonObject{{"plainLyrics", "Plain C"}}}
        << "plain:Plain A";
    // The track lasts 200 s: a candidate of 206 s is 6 s off and dropped, while 196 s in the next
    // row is 4 s off and accepted.
    QTest::newRow("only candidate 6 s longer")
        << 200.0 << QJsonArray{QJsonObject{{"duration", 206}, {"syncedLyrics", "[00:01.00]Far"}}} << "error:notFound";
    QTest::newRow("4 s apart still counts")
        << 200.0 << QJsonArray{QJsonObject{{"duration", 196.0}, {"syncedLyrics", "[00:01.00]Near"}}} << "synced:Near";
    // Length is judged before the kind of lyrics. The synced record is 100 s off and drops out,
    // leaving the plain one at 1 s.
    QTest::newRow("far synced skipped for a near plain")
        << 200.0
        << QJsonArray{QJsonObject{{"duration", 300}, {"syncedLyrics", "[00:01.00]Far"}},
                      QJsonObject{{"duration", 201}, {"plainLyrics", "Near plain"}}}
        << "plain:Near plain";
    QTest::newRow("record without duration counts")
        << 200.0 << QJsonArray{QJsonObject{{"duration", QJsonValue::Null}, {"plainLyrics", "Any"}}} << "plain:Any";
    // A track duration of 0 means unknown, so even a candidate of 999 s is taken.
    QTest::newRow("track without duration takes any")
        << 0.0 << QJsonArray{QJsonObject{{"duration", 999}, {"plainLyrics", "Any"}}} << "plain:Any";
    // The instrumental record comes first and decides the result, although a plain text follows
    // it.
    QTest::newRow("instrumental candidate")
        << 200.0 << QJsonArray{QJsonObject{{"instrumental", true}}, plainA} << "error:instrumental";
    // The flag is text where a boolean is expected. That one record makes the whole list
    // unreadable, so the good synced record before it is lost too.
    QTest::newRow("one unreadable record spoils the answer")
        << 200.0 << QJsonArray{syncedB, QJsonObject{{"instrumental", "no"}}} << "error:notFound";
    QTest::newRow("nothing usable") << 200.0 << QJsonArray{QJsonObject{{"plainLyrics", ""}}} << "error:notFound";
}

void LyricsTest::searchChoice()
{
    QFETCH(double, duration);
    QFETCH(QJsonArray, records);
    QFETCH(QString, outcome);
    answer("/api/get", 404, "{}");
    answer("/api/search", 200, json(records));
    QCOMPARE(summary(load(track("Searched", "Artist", "", duration))), outcome);
    // One exact match and one search: a poor search result is not asked for again.
    QCOMPARE(lyricsTargets().size(), 2);
}

void LyricsTest::retries_data()
{
    // Answers given once each, in order, to the exact-match request; after them it finds lyrics.
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QStringList>("retryAfter");  // per answer; empty text: no header
    QTest::addColumn<QStringList>("bodies");      // per answer; empty text: "{}"
    // Without a usable Retry-After the pauses are 1 s, then 2 s. A number in the header replaces
    // that and is held between 1 and 3 s: 10 gives 3000, 0 gives 1000, 1.5 gives 1500.
    QTest::addColumn<QList<int>>("waitsMs");
    QTest::addColumn<QString>("outcome");
    // Requests to the exact match only. Three is the highest count, the first attempt and two
    // retries.
    QTest::addColumn<int>("gets");

    const QString found = QStringLiteral("synced:Found");
    QTest::newRow("Retry-After 10 waits 3 s")
        << QList<int>{429} << QStringList{"10"} << QStringList{""} << QList<int>{3000} << found << 2;
    QTest::newRow("Retry-After 0 waits 1 s")
        << QList<int>{429} << QStringList{"0"} << QStringList{""} << QList<int>{1000} << found << 2;
    QTest::newRow("Retry-After with a fraction")
        << QList<int>{503} << QStringList{"1.5"} << QStringList{""} << QList<int>{1500} << found << 2;
    QTest::newRow("Retry-After as a date is ignored")
        << QList<int>{503, 429} << QStringList{"Wed, 21 Oct 2015 07:28:00 GMT", ""} << QStringList{"", ""}
        << QList<int>{1000, 2000} << found << 3;
    // Three failures leave two waits, since nothing follows the last attempt. Repeated 429 replies
    // end as busy, whereas server errors end as a transport failure.
    QTest::newRow("busy three times")
        << QList<int>{429, 429, 429} << QStringList{"", "", ""} << QStringList{"", "", ""} << QList<int>{1000, 2000}
        << "error:busy" << 3;
    QTest::newRow("server error, then lyrics")
        << QList<int>{500} << QStringList{""} << QStringList{""} << QList<int>{1000} << found << 2;
    QTest::newRow("server errors three times")
        << QList<int>{500, 502, 500} << QStringList{"", "", ""} << QStringList{"", "", ""} << QList<int>{1000, 2000}
        << "transport" << 3;
    // Bodies that are neither a JSON object nor an array are retried like a server error. An array
    // or a record with a wrong field, as in exactMatchAnswers(), goes on to the search instead.
    QTest::newRow("unreadable 200, then lyrics")
        << QList<int>{200, 200} << QStringList{"", ""} << QStringList{"<html>", "\"text\""} << QList<int>{1000, 2000}
        << found << 3;
    QTest::newRow("unreadable 200 three times")
        << QList<int>{200, 200, 200} << QStringList{"", "", ""} << QStringList{"not json", "", "nope"}
        << QList<int>{1000, 2000} << "transport" << 3;
    // A 404 is a real answer, so the retries stop there. The search is then asked, finds nothing,
    // and the load ends as notFound after two exact-match requests.
    QTest::newRow("busy, then a 404 ends at once")
        << QList<int>{429, 404} << QStringList{"2", ""} << QStringList{"", "{}"} << QList<int>{2000}
        << "error:notFound" << 2;
}

void LyricsTest::retries()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QStringList, retryAfter);
    QFETCH(QStringList, bodies);
    QFETCH(QList<int>, waitsMs);
    QFETCH(QString, outcome);
    QFETCH(int, gets);
    // The replies are used in the order they are added. The loop runs over statuses, so retryAfter
    // and bodies need an entry for each of them.
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        QJsonObject headers;
        if (!retryAfter[i].isEmpty())
            headers.insert("Retry-After", retryAfter[i]);
        // An empty 200 body must stay empty; other statuses get an object.
        const QByteArray body = bodies[i].isEmpty() && statuses[i] != 200 ? "{}" : bodies[i].toUtf8();
        answer("/api/get", statuses[i], body, 1, headers);
    }
    // Reached only when the load asks once more than the scripted replies. In rows that fail three
    // times it stays unused, and init() clears it.
    answer("/api/get", 200, json(QJsonObject{{"syncedLyrics", "[00:01.00]Found"}}), 1);
    answer("/api/search", 200, "[]");

    // A title of its own per row: the shared network cache must not answer for an earlier row.
    QCOMPARE(summary(load(track(QTest::currentDataTag(), "Artist", "", 100))), outcome);
    QList<int> waits;
    for (auto wait : std::as_const(m_waits))
        waits.append(int(wait.count()));
    QCOMPARE(waits, waitsMs);
    // The search shares the recorded list, so only exact-match targets are counted; each match
    // adds 1.
    int sent = 0;
    for (const QByteArray &target : lyricsTargets())
        sent += target.startsWith("/api/get?");
    QCOMPARE(sent, gets);
}

void LyricsTest::unreachableService()
{
    // Listening and closing again yields a port number on which nothing answers any more, so the
    // connection fails without leaving the machine.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    auto dictionary = m_standin->configDictionary();
    dictionary.insert(QStringLiteral("OrbelLyricsURL"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    Config::setDictionaryForTesting(dictionary);
    const Outcome result = load(track("Nowhere", "Artist", "", 100));
    // Put back before the checks, because a failed one returns at once and the dead address would
    // stay in force.
    Config::setDictionaryForTesting(m_standin->configDictionary());

    QVERIFY(result.transport);
    // The title is part of the request's query, so finding it in the message would mean that the
    // address had leaked into the text.
    QVERIFY2(!result.transport->contains(QLatin1String("Nowhere")), "the message names no query");
    // A connection that fails is retried on the same schedule as a server error: three attempts
    // with pauses of 1 s and 2 s.
    QCOMPARE(m_waits, (QList<std::chrono::milliseconds>{1000ms, 2000ms}));
}

QTEST_GUILESS_MAIN(LyricsTest)
#include "tst_Lyrics.moc"
