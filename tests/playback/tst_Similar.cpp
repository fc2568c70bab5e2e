/*
 * Checks how suggestions grow out of seed tracks: the seeds' most frequent artists are looked up
 * on Deezer, the names of their related artists are interleaved, and a catalogue search per name
 * supplies a track credited to that artist. The text and list steps run on plain tables, while
 * Similar::tracks runs against one Standin that records requests and gives the answers set by
 * relate() and answer(). initTestCase() must install the configuration and the signed-in client
 * before the first request. init() then clears answers and records, so that request counts belong
 * to a single case.
 */
#include "common/MemoryStorage.h"
#include "common/Standin.h"
#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/HostedSessionStorage.h"
#include "playback/Similar.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// Turns an exception into false, so that QVERIFY can report a failed sign-in. The user is taken by
// value because the coroutine keeps its own copy across suspension; the client is only referred to
// and must outlive the task, which the caller ensures by waiting.
QCoro::Task<bool> signIn(HostedClient &client, StandinUser user)
{
    try {
        co_await client.setSession(user.accessToken, user.refreshToken);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// "Title|Artist" → a Spotify track.
Track track(const QString &titleAndArtist)
{
    // value() gives an empty string for a missing part, so "Song|" makes a track with a blank
    // artist.
    const QStringList parts = titleAndArtist.split(u'|');
    Track t;
    t.title = parts.value(0);
    t.artist = parts.value(1);
    // The id follows from title and artist, so the same text makes an equal track each time:
    // "Duo|Ilo & Marr" gets "spotify:duoilomarr".
    t.id = QStringLiteral("spotify:") + Similar::matchKey(t.title + t.artist);
    // Album and duration are fixed, so two tracks differ only by what their text says.
    t.album = QStringLiteral("Album");
    t.albumId = QStringLiteral("spotify:album");
    t.duration = 200;
    return t;
}

QList<Track> tracksOf(const QStringList &titlesAndArtists)
{
    QList<Track> list;
    for (const QString &entry : titlesAndArtists)
        list.append(track(entry));
    return list;
}

QStringList titles(const QList<Track> &list)
{
    QStringList out;
    for (const Track &t : list)
        out.append(t.title);
    return out;
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A catalogue search answer holding these tracks.
QByteArray searchAnswer(const QList<Track> &found)
{
    QJsonArray list;
    for (const Track &t : found)
        list.append(t.toJson());
    return compact(QJsonObject{{"provider", "spotify"}, {"serviceLabel", "Spotify"}, {"previewsOnly", false},
                               {"services", QJsonArray{"spotify"}}, {"tracks", list}, {"albums", QJsonArray()},
                               {"playlists", QJsonArray()}});
}

// The ids count up from firstId. Starting at 100 keeps them apart from 7 and 10 to 12, which the
// cases give to the seed artists.
QByteArray artists(const QStringList &names, qint64 firstId = 100)
{
    QJsonArray data;
    for (const QString &name : names)
        data.append(QJsonObject{{"id", firstId++}, {"name", name}, {"type", "artist"}});
    return compact(QJsonObject{{"data", data}, {"total", data.size()}});
}

// Encodes as UTF-8 with %20 for a space, as the requests do: "Léa Moreau" becomes
// "L%C3%A9a%20Moreau". With another encoding the prepared answers would not match the requests.
QByteArray escaped(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

// Qt Test runs the private slots as cases and feeds each one the rows of its _data partner. The
// helpers are declared outside the slots section so that they are not run as cases.
class SimilarTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void normalizedArtist_data();
    void normalizedArtist();
    void matchKey_data();
    void matchKey();
    void topArtists_data();
    void topArtists();
    void interleave_data();
    void interleave();

    void nothingToAskSendsNothing_data();
    void nothingToAskSendsNothing();
    void stationFromDemoTrack();
    void deezerRequests();
    void orderAndLimitUnderDelays();
    void picks_data();
    void picks();
    void unusableDeezerAnswers_data();
    void unusableDeezerAnswers();
    void leaveOut();

private:
    QList<RecordedRequest> searches() const;  // catalogue searches the backend received
    // Deezer answers: `artist` is found with `id`, whose related artists are `related`.
    void relate(const QString &artist, qint64 id, const QStringList &related);
    // The catalogue search for `name` answers these tracks after `delayMs`.
    void answer(const QString &name, const QList<Track> &found, int delayMs = 0);

    // Lives as long as the test object, since the configuration and the client set up in
    // initTestCase() keep pointing at its addresses.
    Standin m_standin;
};

void SimilarTest::initTestCase()
{
    QVERIFY(m_standin.isRunning());
    Config::setDictionaryForTesting(m_standin.configDictionary());
    const StandinUser user = m_standin.createUser({QStringLiteral("spotify")});
    auto client = std::make_unique<HostedClient>(m_standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                 std::make_shared<MemoryStorage>());
    QVERIFY(QCoro::waitFor(signIn(*client, user)));
    // Comes after the sign-in because the move leaves the local pointer empty.
    setHostedClientForTesting(std::move(client));
}

// Qt Test calls this before every data row as well, not just once per function. Without it, an
// answer for artist 7 from one row of picks() would still apply in the next.
void SimilarTest::init()
{
    m_standin.clearFaults();
    m_standin.clearRequests();
}

QList<RecordedRequest> SimilarTest::searches() const
{
    QList<RecordedRequest> found;
    // Filtering by path keeps other backend requests out of the counts.
    for (const RecordedRequest &request : m_standin.requests(QStringLiteral("backend")))
        if (request.path() == "/api/mobile/search")
            found.append(request);
    return found;
}

void SimilarTest::relate(const QString &artist, qint64 id, const QStringList &related)
{
    // Prepares the two steps of a lookup: the name leads to an id, and the id to the related
    // artists. With status 200 a "fault" is simply a fixed answer. The query is part of the target
    // so that several artists can have different answers side by side.
    m_standin.fault(QStringLiteral("deezer"), "GET", "/search/artist?q=" + escaped(artist) + "&limit=1", 200,
                    compact(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", id}, {"name", artist}}}}}));
    m_standin.fault(QStringLiteral("deezer"), "GET", "/artist/" + QByteArray::number(id) + "/related?limit=12", 200,
                    artists(related));
}

void SimilarTest::answer(const QString &name, const QList<Track> &found, int delayMs)
{
    // The name is encoded exactly as the request sends it, so each related artist gets its own
    // tracks and its own delay.
    m_standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/search?q=" + escaped(name) + "&provider=spotify",
                    200, searchAnswer(found), delayMs);
}

void SimilarTest::normalizedArtist_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("expected");
    // The credit is cut at the first separator, and only the name before it stays.
    QTest::newRow("ampersand") << "Nora Vale & The Keys" << "Nora Vale";
    QTest::newRow("feat.") << "Ilo feat. Marr" << "Ilo";
    QTest::newRow("separator in capitals") << "Ilo FT. Marr" << "Ilo";
    // Nothing follows the X here, so it belongs to the name; between two names, with a space on
    // both sides, it separates them.
    QTest::newRow("x needs spaces around it") << "Planet X" << "Planet X";
    QTest::newRow("x between names") << "Kaito Mori x Orchid Static" << "Kaito Mori";
    // The earliest separator decides, whichever kind it is: the comma comes before the ampersand,
    // so Marr goes too.
    QTest::newRow("comma, then ampersand") << "Ilo, Marr & Sten" << "Ilo";
    QTest::newRow("French et") << "Ines Caron et Nova Quartet" << "Ines Caron";
    QTest::newRow("spaces around") << "  Élodie  " << "Élodie";
    // Separators are recognised in either case, but the name itself keeps its spelling.
    QTest::newRow("case kept") << "ILO" << "ILO";
    // Nothing stands before the comma, so the name is empty; topArtists() does not count such a
    // credit.
    QTest::newRow("credit starting with a separator") << ", Marr" << "";
}

void SimilarTest::normalizedArtist()
{
    QFETCH(QString, artist);
    QFETCH(QString, expected);
    QCOMPARE(Similar::normalizedArtist(artist), expected);
}

void SimilarTest::matchKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("punctuation and spaces dropped") << "Ab/Cd 9" << "abcd9";
    QTest::newRow("accents stay") << "Élodie" << "élodie";
    // The combining accent is neither dropped like punctuation nor merged with its letter, so the
    // key still holds two code points for it.
    QTest::newRow("decomposed accent stays with its letter") << QString::fromUtf8("E\u0301lodie") << QString::fromUtf8("e\u0301lodie");
    // Unlike normalizedArtist(), the key keeps everyone in the credit, which lets a guest be found
    // in it.
    QTest::newRow("whole credit") << "Nora Vale, Ilo" << "noravaleilo";
    QTest::newRow("other scripts") << "坂本 龍一" << "坂本龍一";
    // A text without letters or digits gives an empty key.
    QTest::newRow("symbols only") << "!!! ♥" << "";
}

void SimilarTest::matchKey()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Similar::matchKey(text), expected);
}

void SimilarTest::topArtists_data()
{
    QTest::addColumn<QStringList>("artists");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("most frequent first") << QStringList{"A", "B", "B", "C", "C", "C"} << QStringList{"C", "B", "A"};
    // D has two plays and the others one each; ties go to whoever appeared first, so A and B stay
    // and C is cut.
    QTest::newRow("three at most") << QStringList{"A", "B", "C", "D", "D"} << QStringList{"D", "A", "B"};
    // A counts twice and B once. Counting guests as well would give B two plays.
    QTest::newRow("credits count for their first artist")
        << QStringList{"A feat. B", "A & C", "B"} << QStringList{"A", "B"};
    // Merged, Ilo and ILO would have two plays, tie with Marr and come first as the earlier name.
    // Marr in front shows that they are counted apart.
    QTest::newRow("spellings that differ in case count apart")
        << QStringList{"Ilo", "ILO", "Marr", "Marr"} << QStringList{"Marr", "Ilo", "ILO"};
    QTest::newRow("blank credits are not counted") << QStringList{"", "  ", ", B"} << QStringList{};

    // Six plays of Old, then ten names twice each, make 26 seeds. In the last 20, Y has 8 plays, Z
    // 6, W 4 and Old 2. Counting all 26 would give Old 8 as well, and as the earlier name it would
    // lead the list.
    QStringList long_;
    for (int i = 0; i < 6; ++i)
        long_ << "Old";
    for (const char *name : {"Y", "Z", "Y", "W", "Z", "Y", "Old", "Y", "Z", "W"})
        long_ << name << name;
    QTest::newRow("only the last 20 seeds count") << long_ << QStringList{"Y", "Z", "W"};
}

void SimilarTest::topArtists()
{
    QFETCH(QStringList, artists);
    QFETCH(QStringList, expected);
    // Repeated names make equal tracks, so the expected counts also show that duplicate seeds are
    // not merged: every entry is a play.
    QList<Track> seeds;
    for (const QString &artist : artists)
        seeds.append(track(QStringLiteral("Song|") + artist));
    QCOMPARE(Similar::topArtists(seeds), expected);
}

void SimilarTest::interleave_data()
{
    QTest::addColumn<QList<QStringList>>("related");
    QTest::addColumn<QStringList>("seedArtists");
    QTest::addColumn<QStringList>("expected");

    // The first names of both lists come first, then the second ones; when the shorter list runs
    // out, the longer one goes on alone with b3.
    QTest::newRow("rank by rank") << QList<QStringList>{{"a1", "a2"}, {"b1", "b2", "b3"}} << QStringList{}
                                  << QStringList{"a1", "b1", "a2", "b2", "b3"};
    // "I.L.O" and "Ilo" share the key "ilo", so the dots do not bring the seed's artist back.
    QTest::newRow("a seed's artist is skipped by its match key")
        << QList<QStringList>{{"I.L.O", "x"}} << QStringList{"Ilo"} << QStringList{"x"};
    // The first rank gives a and s; in the second, s is already there and only b is added.
    QTest::newRow("a name in two lists comes once, at its first place")
        << QList<QStringList>{{"a", "s"}, {"s", "b"}} << QStringList{} << QStringList{"a", "s", "b"};
    QStringList fourteen;
    for (int i = 1; i <= 14; ++i)
        fourteen << QStringLiteral("n%1").arg(i);
    // The cap holds for the list itself, even if an answer were longer than the twelve names asked
    // for.
    QTest::newRow("twelve names at most from one list")
        << QList<QStringList>{fourteen} << QStringList{} << fourteen.mid(0, 12);
}

void SimilarTest::interleave()
{
    QFETCH(QList<QStringList>, related);
    QFETCH(QStringList, seedArtists);
    QFETCH(QStringList, expected);
    // interleave() compares match keys, so the seed artists have to be converted before they are
    // passed in.
    QSet<QString> keys;
    for (const QString &artist : seedArtists)
        keys.insert(Similar::matchKey(artist));
    QCOMPARE(Similar::interleave(related, keys), expected);
}

void SimilarTest::nothingToAskSendsNothing_data()
{
    QTest::addColumn<QStringList>("seeds");
    QTest::addColumn<int>("limit");
    QTest::newRow("no seeds") << QStringList{} << 15;
    // All three artists are empty once normalised, the last because its credit starts with a
    // comma.
    QTest::newRow("seeds whose artists are blank") << QStringList{"Song|", "Other|  ", "Third|, Ilo"} << 5;
    // The seed has a usable artist, so the limit alone must stop the work.
    QTest::newRow("limit 0") << QStringList{"Minuit passé|Léa Moreau"} << 0;
}

void SimilarTest::nothingToAskSendsNothing()
{
    QFETCH(QStringList, seeds);
    QFETCH(int, limit);
    const QList<Track> result = QCoro::waitFor(Similar::tracks(tracksOf(seeds), MusicProvider::spotify, limit, {}));
    QVERIFY(result.isEmpty());
    // Checks both services: returning an empty list is not enough, the call must end before its
    // first request.
    QCOMPARE(m_standin.requests(QStringLiteral("deezer")).size(), 0);
    QCOMPARE(searches().size(), 0);
}

// A station from one demo track, against the stand-in's own answers.
void SimilarTest::stationFromDemoTrack()
{
    const Track seed = track(QStringLiteral("Minuit passé|Léa Moreau"));
    const QList<Track> result = QCoro::waitFor(Similar::tracks({seed}, MusicProvider::spotify, 15, {}));

    const auto deezer = m_standin.requests(QStringLiteral("deezer"));
    // One seed artist costs two requests, the search for the id and the list of related artists.
    QCOMPARE(deezer.size(), 2);
    QCOMPARE(deezer[0].target, QByteArray("/search/artist?q=L%C3%A9a%20Moreau&limit=1"));
    QVERIFY(deezer[1].path().startsWith("/artist/"));
    QVERIFY(deezer[1].target.endsWith("/related?limit=12"));
    // The client is signed in, yet its session must not go along to Deezer.
    QVERIFY(!deezer[0].hasHeader("Authorization"));

    // One seed gives at most 12 names, so at most 12 searches and tracks even with a limit of 15.
    QVERIFY(searches().size() <= 12);
    QVERIFY(!result.isEmpty());
    QVERIFY(result.size() <= 12);
    for (const Track &t : result) {
        QVERIFY2(t.id.startsWith(QLatin1String("spotify:")), qPrintable(t.id));
        // The seed itself must not come back as a suggestion.
        QVERIFY(Similar::identityKey(t) != Similar::identityKey(seed));
    }
    for (const RecordedRequest &search : searches())
        QCOMPARE(search.queryItems().queryItemValue(QStringLiteral("provider")), QStringLiteral("spotify"));
}

void SimilarTest::deezerRequests()
{
    // Most frequent among the last 20 seeds: Bastien Roux (6), Léa Moreau (5), Kaito Mori (4);
    // Sami Okafor's 8 plays are older than that.
    QStringList seeds;
    // There are 28 seeds, and the groups after this one add up to 6 + 5 + 4 + 3 + 2 = 20, so
    // exactly these eight fall outside the window. Changing a group's size would shift that
    // border.
    for (int i = 0; i < 8; ++i)
        seeds << QStringLiteral("Old %1|Sami Okafor").arg(i);
    // Sami Okafor is only a guest in these credits, so they add no plays for him.
    for (int i = 0; i < 6; ++i)
        seeds << QStringLiteral("B %1|Bastien Roux feat. Sami Okafor").arg(i);
    for (int i = 0; i < 5; ++i)
        seeds << QStringLiteral("L %1|Léa Moreau").arg(i);
    for (int i = 0; i < 4; ++i)
        seeds << QStringLiteral("K %1|Kaito Mori").arg(i);
    for (int i = 0; i < 3; ++i)
        seeds << QStringLiteral("R %1|Rosa Delgado").arg(i);
    for (int i = 0; i < 2; ++i)
        seeds << QStringLiteral("M %1|Milo Brandt").arg(i);

    QCoro::waitFor(Similar::tracks(tracksOf(seeds), MusicProvider::spotify, 5, {}));

    QList<QByteArray> searched;
    for (const RecordedRequest &request : m_standin.requests(QStringLiteral("deezer")))
        if (request.path() == "/search/artist")
            searched.append(request.target);
    // Compared without sorting: the artists must be asked for in the order of their rank.
    QCOMPARE(searched, (QList<QByteArray>{"/search/artist?q=Bastien%20Roux&limit=1",
                                          "/search/artist?q=L%C3%A9a%20Moreau&limit=1",
                                          "/search/artist?q=Kaito%20Mori&limit=1"}));
    // Three artists with two requests each.
    QCOMPARE(m_standin.requests(QStringLiteral("deezer")).size(), 6);
    // A limit of 5 allows at most twice as many catalogue searches.
    QVERIFY(searches().size() <= 10);
}

void SimilarTest::orderAndLimitUnderDelays()
{
    // Three top artists with twelve related names each: 36 names, of which a limit of 5 searches
    // the first 10 in interleaved order. The earliest names answer last.
    const QList<Track> seeds = tracksOf({"s1|A", "s2|A", "s3|A", "s4|B", "s5|B", "s6|C"});
    QStringList expectedOrder;
    QList<QStringList> related(3);
    const QStringList tops{"A", "B", "C"};
    for (int t = 0; t < 3; ++t) {
        for (int i = 1; i <= 12; ++i)
            related[t] << QStringLiteral("%1 Related %2").arg(tops[t]).arg(i);
        // The ids 10, 11 and 12 keep the three lists of related artists apart.
        relate(tops[t], 10 + t, related[t]);
    }
    // Four ranks of three lists give 12 names, of which the first 10 stay; the last one is "A
    // Related 4".
    for (int i = 0; i < 4; ++i)
        for (int t = 0; t < 3; ++t)
            expectedOrder << related[t][i];
    expectedOrder = expectedOrder.mid(0, 10);
    for (int i = 0; i < expectedOrder.size(); ++i) {
        const QString &name = expectedOrder[i];
        // The first name answers after 10 × 60 = 600 ms and the tenth after 60 ms, so taking
        // tracks as they arrive would turn the order round. One arg() fills both places of %1,
        // which makes the credit match the searched name.
        answer(name, {track(QStringLiteral("By %1|%1").arg(name))}, (expectedOrder.size() - i) * 60);
    }

    const QList<Track> result = QCoro::waitFor(Similar::tracks(seeds, MusicProvider::spotify, 5, {}));

    // Each name supplies one track, so the first five names in interleaved order fill the limit
    // although they answer last.
    QCOMPARE(titles(result), (QStringList{"By A Related 1", "By B Related 1", "By C Related 1", "By A Related 2",
                                          "By B Related 2"}));
    QCOMPARE(m_standin.requests(QStringLiteral("deezer")).size(), 6);
    QStringList searchedNames;
    for (const RecordedRequest &search : searches())
        searchedNames << search.queryItems().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    // Concurrent searches may reach the server in any order, so only the set of names is compared.
    // All ten are expected, though five tracks were enough.
    std::sort(searchedNames.begin(), searchedNames.end());
    QStringList expectedNames = expectedOrder;
    std::sort(expectedNames.begin(), expectedNames.end());
    QCOMPARE(searchedNames, expectedNames);
}

void SimilarTest::picks_data()
{
    QTest::addColumn<QStringList>("seeds");
    QTest::addColumn<QStringList>("related");
    QTest::addColumn<QVariantMap>("answers");  // name → "Title|Artist" list; no entry: search fails
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("searched");

    // The first track found has the title and credit of the seed, so the pick moves on to the next
    // one. Nora Vale is only a guest on the seed and is therefore still searched.
    QTest::newRow("a track equal to a seed is skipped")
        << QStringList{"Shared Song|Seed Band feat. Nora Vale"} << QStringList{"Nora Vale"}
        << QVariantMap{{"Nora Vale", QStringList{"Shared Song|Seed Band feat. Nora Vale", "Other|Nora Vale"}}}
        << QStringList{"Other"} << QStringList{"Nora Vale"};
    // T1 is by someone else and is passed over; T2 counts although Ilo is named second in its
    // credit.
    QTest::newRow("the whole credit is matched")
        << QStringList{"Seed|Seed Band"} << QStringList{"Ilo"}
        << QVariantMap{{"Ilo", QStringList{"T1|Someone Else", "T2|Nora Vale, Ilo"}}} << QStringList{"T2"}
        << QStringList{"Ilo"};
    // "ILO" has the same match key as the seed's first artist and is dropped before searching,
    // while the guest Marr stays.
    QTest::newRow("a seed's own artist is never searched")
        << QStringList{"Seed|Ilo feat. Marr"} << QStringList{"ILO", "Marr"}
        << QVariantMap{{"Marr", QStringList{"M|Marr"}}} << QStringList{"M"} << QStringList{"Marr"};
    QTest::newRow("a failed search only shortens the answer")
        << QStringList{"Seed|Seed Band"} << QStringList{"Ilo", "Marr"}
        << QVariantMap{{"Marr", QStringList{"M|Marr"}}} << QStringList{"M"} << QStringList{"Ilo", "Marr"};
    // Picks are compared with the seeds but not with each other, so one track can come twice.
    QTest::newRow("two related artists may pick the same track")
        << QStringList{"Seed|Seed Band"} << QStringList{"Ilo", "Marr"}
        << QVariantMap{{"Ilo", QStringList{"Duo|Ilo & Marr"}}, {"Marr", QStringList{"Duo|Ilo & Marr"}}}
        << QStringList{"Duo", "Duo"} << QStringList{"Ilo", "Marr"};
    QTest::newRow("nothing by that artist")
        << QStringList{"Seed|Seed Band"} << QStringList{"Ilo"}
        << QVariantMap{{"Ilo", QStringList{"T|Someone"}}} << QStringList{} << QStringList{"Ilo"};
}

void SimilarTest::picks()
{
    QFETCH(QStringList, seeds);
    QFETCH(QStringList, related);
    QFETCH(QVariantMap, answers);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, searched);
    const QList<Track> seedTracks = tracksOf(seeds);
    // Deezer is asked for the normalised name, so the answer has to be prepared under it and not
    // under the full credit. Only the first seed gets one; a row with several seed artists would
    // need more.
    relate(Similar::normalizedArtist(seedTracks.first().artist), 7, related);
    for (const QString &name : related) {
        // A related name without an entry gets status 500, which is how a row describes a failed
        // search.
        if (answers.contains(name))
            answer(name, tracksOf(answers.value(name).toStringList()));
        else
            m_standin.fault(QStringLiteral("backend"), "GET",
                            "/api/mobile/search?q=" + escaped(name) + "&provider=spotify", 500, "{}");
    }

    const QList<Track> result = QCoro::waitFor(Similar::tracks(seedTracks, MusicProvider::spotify, 5, {}));

    QCOMPARE(titles(result), expected);
    QStringList names;
    for (const RecordedRequest &search : searches())
        names << search.queryItems().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    // The arrival order is not fixed, so the names are sorted; the "searched" column of a new row
    // must be in sorted order too.
    names.sort();
    QCOMPARE(names, searched);
}

void SimilarTest::unusableDeezerAnswers_data()
{
    QTest::addColumn<int>("searchStatus");
    QTest::addColumn<QByteArray>("searchBody");
    QTest::addColumn<QByteArray>("relatedBody");
    // 1 means the lookup ended at the artist search; 2 means a usable id was found and its related
    // artists were requested.
    QTest::addColumn<int>("deezerRequests");

    // The id 7 leads to the /artist/7/related answer set in the test below.
    const QByteArray found = R"({"data":[{"id":7,"name":"Seed Band"}]})";
    const QByteArray error = R"({"error":{"type":"DataException","message":"no data","code":800}})";
    // The status alone does not tell success: an error object can arrive with 200 and must be
    // treated like the one with 404.
    QTest::newRow("error object with 200") << 200 << error << QByteArray() << 1;
    QTest::newRow("error object with 404") << 404 << error << QByteArray() << 1;
    QTest::newRow("no artist") << 200 << QByteArray(R"({"data":[],"total":0})") << QByteArray() << 1;
    QTest::newRow("artist without id") << 200 << QByteArray(R"({"data":[{"name":"Seed Band"}]})") << QByteArray() << 1;
    // An id must be a number; the text "7" is not converted, so no second request follows.
    QTest::newRow("id as text") << 200 << QByteArray(R"({"data":[{"id":"7"}]})") << QByteArray() << 1;
    QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":{"id":7}})") << QByteArray() << 1;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << QByteArray() << 1;
    QTest::newRow("related answer is an error") << 200 << found << error << 2;
    // An entry whose name is not text is no artist, which leaves nothing to search for.
    QTest::newRow("related names of the wrong type") << 200 << found << QByteArray(R"({"data":[{"name":5}]})") << 2;
}

void SimilarTest::unusableDeezerAnswers()
{
    QFETCH(int, searchStatus);
    QFETCH(QByteArray, searchBody);
    QFETCH(QByteArray, relatedBody);
    QFETCH(int, deezerRequests);
    // Set without a query, unlike in relate(), since one answer serves the only artist of this
    // test.
    m_standin.fault(QStringLiteral("deezer"), "GET", "/search/artist", searchStatus, searchBody);
    m_standin.fault(QStringLiteral("deezer"), "GET", "/artist/7/related", 200, relatedBody);

    const QList<Track> result =
        QCoro::waitFor(Similar::tracks(tracksOf({"Seed|Seed Band"}), MusicProvider::spotify, 15, {}));
    // Unusable answers end in an empty list and not in an exception, which waitFor() would pass on
    // to the test.
    QVERIFY(result.isEmpty());
    QCOMPARE(m_standin.requests(QStringLiteral("deezer")).size(), deezerRequests);
    QCOMPARE(searches().size(), 0);
}

void SimilarTest::leaveOut()
{
    const QList<Track> seeds = tracksOf({"Seed|Seed Band"});
    QStringList related;
    // Twelve artists with one song each: after five have been shown, seven are left, enough to
    // fill the limit a second time.
    for (int i = 1; i <= 12; ++i) {
        related << QStringLiteral("Artist %1").arg(i);
        answer(related.last(), {track(QStringLiteral("Song %1|Artist %1").arg(i))});
    }
    relate(QStringLiteral("Seed Band"), 7, related);

    const QList<Track> first = QCoro::waitFor(Similar::tracks(seeds, MusicProvider::spotify, 5, {}));
    QCOMPARE(titles(first), (QStringList{"Song 1", "Song 2", "Song 3", "Song 4", "Song 5"}));

    // The reload leaves the shown suggestions out: searches go in a random order over all names,
    // and nothing shown comes back.
    const QList<Track> second = QCoro::waitFor(Similar::tracks(seeds, MusicProvider::spotify, 5, first));
    // The random order rules out comparing titles, so only the number and the absence of shown
    // tracks are checked.
    QCOMPARE(second.size(), 5);
    for (const Track &t : second)
        QVERIFY2(!first.contains(t), qPrintable(t.title));
}

// Creates a QCoreApplication without a GUI, whose event loop the network requests and
// QCoro::waitFor() depend on.
QTEST_GUILESS_MAIN(SimilarTest)
#include "tst_Similar.moc"
