// The backend client against the stand-in: the raw request of every endpoint, the answers it
// decodes and the way failures reach the caller.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QResource>
#include <QTcpServer>
#include <QJsonDocument>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "common/Standin.h"
#include "core/API.h"
#include "core/Config.h"
#include "core/Defaults.h"
#include "core/HostedClient.h"
#include "core/Translation.h"
#include "core/TransportError.h"
#include "common/MemoryStorage.h"
#include "TaskOutcome.h"

namespace {

// One complete track, spliced into the answers below; its id "spotify:t1" is what the expected
// results show.
const char *trackJson = R"({"id":"spotify:t1","title":"Un","artist":"A","album":"B","albumId":"spotify:a1",)"
                        R"("format":"","duration":180,"label":""})";

QString describe(const Track &t) { return t.id; }

// Keeps the order of the list; an empty list gives an empty string.
QString joined(const QList<Track> &tracks)
{
    QStringList ids;
    for (const Track &t : tracks)
        ids.append(describe(t));
    return ids.join(QLatin1Char(','));
}

} // namespace

class ApiTest : public QObject
{
    Q_OBJECT

private:
    // Started when the test object is constructed, so before initTestCase(), and stopped when the
    // object is destroyed.
    Standin m_standin;
    // Kept after the sign-in because noSessionSendsNothing() needs the id to open another session.
    StandinUser m_user;

    // Changes the backend address alone; the hosted service stays reachable, so the session still
    // works. The next init() undoes it.
    void useBackend(const QString &apiURL)
    {
        auto dictionary = m_standin.configDictionary();
        dictionary.insert(QStringLiteral("OrbelAPIURL"), apiURL);
        Config::setDictionaryForTesting(dictionary);
    }

    void respond(const QByteArray &method, const QByteArray &path, int status, const QByteArray &body)
    {
        m_standin.fault(QStringLiteral("backend"), method, path, status, body, 0, 1);
    }

    // The one request the backend received since the last clear.
    RecordedRequest onlyRequest()
    {
        // A wrong count is only a warning here. With no request the caller gets an empty record,
        // on which its comparisons fail; with several it gets the first one.
        const auto requests = m_standin.requests(QStringLiteral("backend"));
        if (requests.size() != 1)
            qWarning("expected one backend request, got %lld", qint64(requests.size()));
        return requests.isEmpty() ? RecordedRequest{} : requests.constFirst();
    }

    // The parameters are taken by value because a coroutine keeps its own copies while suspended;
    // references could outlive the strings they refer to.
    static QCoro::Task<QString> callEndpoint(QString operation, QString argument);

private slots:
    void initTestCase();
    void init();

    void queryEscape_data();
    void queryEscape();
    void failureText_data();
    void failureText();

    void endpointRequest_data();
    void endpointRequest();

    void statusMapping_data();
    void statusMapping();
    void emptyAnswer();
    void notHttpAnswer();
    void transportFailure();
    void undecodableAnswer_data();
    void undecodableAnswer();
    void endpointChecks_data();
    void endpointChecks();
    void artistLocale_data();
    void artistLocale();
    void baseURLWithPath();
    void noSessionSendsNothing();
};

void ApiTest::initTestCase()
{
    QVERIFY(m_standin.isRunning());
    Config::setDictionaryForTesting(m_standin.configDictionary());
    m_user = m_standin.createUser();
    auto client = std::make_unique<HostedClient>(m_standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                 std::make_shared<MemoryStorage>());
    // run() turns an exception into an empty value, so the check below is the check that the
    // session was accepted.
    auto set = run(client->setSession(m_user.accessToken, m_user.refreshToken));
    QVERIFY(set.value);
    // The API functions take their client from hostedClient(), which is why it is installed for
    // the whole process and not passed to the tests.
    setHostedClientForTesting(std::move(client));
}

void ApiTest::init()
{
    // A test may have moved the backend address or failed before its planted answer was used;
    // without this reset the next row would inherit both.
    Config::setDictionaryForTesting(m_standin.configDictionary());
    m_standin.clearFaults();
    m_standin.clearRequests();
}

void ApiTest::queryEscape_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // A blank becomes %20 and not "+", the form used in HTML forms.
    QTest::newRow("blank, ampersand and equals") << "a b&c=d" << "a%20b%26c%3Dd";
    QTest::newRow("track id colon") << "deezer:12345" << "deezer%3A12345";
    // The percent sign is escaped like any other character, so text that already looks escaped is
    // escaped once more and arrives as it was typed.
    QTest::newRow("plus, hash and percent") << "1+1#2%" << "1%2B1%232%25";
    // These characters may stand in a query as they are. That is why artistLocale() expects
    // "AC/DC" with its slash.
    QTest::newRow("kept punctuation") << "/?@'()*,;!$-._~" << "/?@'()*,;!$-._~";
    QTest::newRow("letters and digits") << "Abc019" << "Abc019";
    // Escaping works on the UTF-8 bytes: "é" is the two bytes C3 and A9, so it gives two escapes.
    QTest::newRow("accented letters as UTF-8") << QString::fromUtf8("Beyoncé") << "Beyonc%C3%A9";
    // In a QString this character is a surrogate pair, but it has to come out as its four UTF-8
    // bytes and not as two halves escaped separately.
    QTest::newRow("characters beyond the BMP") << QString::fromUtf8("\xF0\x9F\x8E\xB5") << "%F0%9F%8E%B5";
    QTest::newRow("quotes, brackets and backslash") << "\"[]{}\\|<>^`" << "%22%5B%5D%7B%7D%5C%7C%3C%3E%5E%60";
    QTest::newRow("empty") << "" << "";
}

void ApiTest::queryEscape()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(API::queryEscape(value), expected);
}

void ApiTest::failureText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("server error") << 500 << "/api/mobile/sync" << QString::fromUtf8("/api/mobile/sync \u2192 500");
    QTest::newRow("query kept whole") << 404 << "/api/mobile/search?q=a%26b&provider=deezer"
                                      << QString::fromUtf8("/api/mobile/search?q=a%26b&provider=deezer \u2192 404");
    // Status 0 with a short name instead of a path marks an answer that arrived but was refused by
    // the client; endpointChecks_data() lists such cases.
    QTest::newRow("rejected answer") << 0 << "link" << QString::fromUtf8("link \u2192 0");
}

void ApiTest::failureText()
{
    QFETCH(int, status);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const ApiFailure failure(status, path);
    QCOMPARE(failure.text(), expected);
    // what() is bytes, so the arrow only survives if the text is kept there as UTF-8.
    QCOMPARE(QString::fromUtf8(failure.what()), expected);
}

// Runs the call named by the operation and flattens what it decoded into one string, so that a
// single table can cover endpoints with different result types. What the argument means depends on
// the operation. Exceptions are not caught here: run() keeps them for the test to examine.
QCoro::Task<QString> ApiTest::callEndpoint(QString operation, QString argument)
{
    if (operation == QLatin1String("deezerPreview"))
        co_return (co_await API::deezerPreview(argument)).toString();
    if (operation == QLatin1String("startLink")) {
        const API::LinkStart start = co_await API::startLink();
        co_return start.url.toString() + QLatin1Char(' ') + start.nonce;
    }
    if (operation == QLatin1String("tracks"))
        co_return joined(co_await API::tracks(argument));
    if (operation == QLatin1String("explore")) {
        std::optional<QString> genre;
        if (argument != QLatin1String("<none>"))
            genre = argument;
        const Explore explore = co_await API::explore(genre);
        co_return explore.serviceLabel + QLatin1Char(' ') + joined(explore.tracks);
    }
    if (operation == QLatin1String("resolveApple"))
        co_return co_await API::resolveApple(argument);
    if (operation == QLatin1String("sync")) {
        // Named ranges: GCC 12 mis-handles a temporary range of a for loop inside a coroutine.
        const QStringList ids = argument.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Empty parts were skipped above, so "" gives an empty list of providers. The ids are
        // dereferenced without a check, so a row may only name providers that exist.
        QList<MusicProvider> providers;
        for (const QString &id : ids)
            providers.append(*providerFromId(id));
        co_await API::sync(providers);
        // The call has no result, so a fixed word shows that it ended without an exception.
        co_return QStringLiteral("done");
    }
    if (operation == QLatin1String("stats")) {
        const API::LinkCounts counts = co_await API::stats(*providerFromId(argument));
        // An absent count is shown as "none" so that it cannot be taken for a count of 0.
        const auto text = [](std::optional<qint64> n) { return n ? QString::number(*n) : QStringLiteral("none"); };
        co_return text(counts.tracks) + QLatin1Char('/') + text(counts.playlists);
    }
    if (operation == QLatin1String("search")) {
        // Arguments computed before co_await: GCC 12 mis-handles temporaries of a conditional there.
        const QStringList parts = argument.split(QLatin1Char('|'));
        // "a&b|deezer" is the text "a&b" on one service. Without a bar the provider stays unset
        // and the request must not mention one.
        std::optional<MusicProvider> provider;
        if (parts.size() > 1)
            provider = providerFromId(parts[1]);
        const CatalogResults results = co_await API::search(parts[0], provider);
        co_return joined(results.tracks);
    }
    if (operation == QLatin1String("artist")) {
        const std::optional<ArtistPage> page = co_await API::artist(argument);
        // Having no page is a regular result and not a failure; the marker keeps it apart from a
        // page whose name is empty.
        co_return page ? page->name : QStringLiteral("<none>");
    }
    if (operation == QLatin1String("playlists")) {
        QStringList ids;
        const QList<API::EditablePlaylist> playlists = co_await API::playlists(*providerFromId(argument));
        for (const API::EditablePlaylist &playlist : playlists)
            ids.append(providerId(playlist.provider) + QLatin1Char(':') + playlist.id + QLatin1Char(':') + playlist.title);
        co_return ids.join(QLatin1Char(','));
    }
    if (operation == QLatin1String("completeLink"))
        co_return co_await API::completeLink(argument);
    if (operation == QLatin1String("connectAppleMusic"))
        co_return co_await API::connectAppleMusic(argument);
    if (operation == QLatin1String("spotifyToken")) {
        // A static fromJson is the only thing API::get is given to decode with here, so a local
        // type is enough to try the template.
        struct Body
        {
            QString accessToken;
            static Body fromJson(const QJsonObject &o) { return {Json::requiredString(o, QStringLiteral("accessToken"))}; }
        };
        co_return (co_await API::get<Body>(QStringLiteral("/api/playback/spotify-token"))).accessToken;
    }
    if (operation == QLatin1String("eraseData")) {
        // request() hands back the raw bytes without decoding, so the empty 204 answer of this row
        // is a success.
        const QByteArray bytes = co_await API::request(QStringLiteral("/api/device/data"), "DELETE", std::nullopt);
        co_return QString::fromUtf8(bytes);
    }
    // Reached by a misspelt operation in a table. run() catches it like any other exception, and
    // the row then fails.
    throw std::logic_error("unknown operation");
}

void ApiTest::endpointRequest_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");     // empty: no body and no Content-Type
    QTest::addColumn<QString>("result");

    // The answer fixtures hold the keys the decoders need around one shared track, so a row fails
    // on its request or its result and not on an incomplete answer.
    const QByteArray tracks = QByteArray(R"({"tracks":[)") + trackJson + "]}";
    const QByteArray explore = QByteArray(R"({"provider":"spotify","serviceLabel":"Spotify","previewsOnly":false,)"
                                          R"("genres":[],"tracks":[)") + trackJson + R"(],"albums":[],"playlists":[]})";
    const QByteArray results = QByteArray(R"({"provider":"deezer","serviceLabel":"Deezer","previewsOnly":true,)"
                                          R"("services":["deezer"],"tracks":[)") + trackJson + R"(],"albums":[],"playlists":[]})";
    const QByteArray artist = QByteArray(R"({"provider":"spotify","serviceLabel":"Spotify","name":"Nina","genres":[],)"
                                         R"("topTracks":[],"releases":[]})");

    QTest::newRow("deezer preview") << "deezerPreview" << "3135556" << QByteArray(R"({"preview":"https://cdn.example/p.mp3"})")
        << QByteArray("GET") << QByteArray("/api/playback/deezer-preview?track=3135556") << QByteArray()
        << "https://cdn.example/p.mp3";
    // startLink() takes no argument, yet its body must name the provider "spotify".
    QTest::newRow("start link") << "startLink" << "" << QByteArray(R"({"url":"https://accounts.example/authorize?x=1","nonce":"n1"})")
        << QByteArray("POST") << QByteArray("/api/mobile/link") << QByteArray(R"({"provider":"spotify"})")
        << "https://accounts.example/authorize?x=1 n1";
    // The source is a single query value, so its colons have to arrive as %3A.
    QTest::newRow("tracks of an album source") << "tracks" << "album:spotify:4aawyAB9vmqN3uQ7FjRGTy" << tracks
        << QByteArray("GET") << QByteArray("/api/mobile/tracks?source=album%3Aspotify%3A4aawyAB9vmqN3uQ7FjRGTy")
        << QByteArray() << "spotify:t1";
    QTest::newRow("explore without genre") << "explore" << "<none>" << explore
        << QByteArray("GET") << QByteArray("/api/mobile/explore") << QByteArray() << "Spotify spotify:t1";
    QTest::newRow("explore with genre") << "explore" << "hip hop" << explore
        << QByteArray("GET") << QByteArray("/api/mobile/explore?genre=hip%20hop") << QByteArray() << "Spotify spotify:t1";
    // Differs from the row without a genre: an empty genre is still sent, as "genre=".
    QTest::newRow("explore with empty genre") << "explore" << "" << explore
        << QByteArray("GET") << QByteArray("/api/mobile/explore?genre=") << QByteArray() << "Spotify spotify:t1";
    QTest::newRow("resolve apple") << "resolveApple" << "6rqhFgbbKwnb9MLmUQDhG6" << QByteArray(R"({"id":"1440857781"})")
        << QByteArray("POST") << QByteArray("/api/playback/resolve-apple")
        << QByteArray(R"({"spotifyId":"6rqhFgbbKwnb9MLmUQDhG6"})") << "1440857781";
    // The array must keep the order given; sorted by name or by enum value it might still hold the
    // same services and yet be a different request.
    QTest::newRow("sync two services in order") << "sync" << "deezer,spotify" << QByteArray()
        << QByteArray("POST") << QByteArray("/api/mobile/sync") << QByteArray(R"({"providers":["deezer","spotify"]})")
        << "done";
    QTest::newRow("sync nothing") << "sync" << "" << QByteArray()
        << QByteArray("POST") << QByteArray("/api/mobile/sync") << QByteArray(R"({"providers":[]})") << "done";
    QTest::newRow("stats both counts") << "stats" << "apple_music" << QByteArray(R"({"tracks":12,"playlists":3})")
        << QByteArray("GET") << QByteArray("/api/mobile/stats?provider=apple_music") << QByteArray() << "12/3";
    // A missing count and, in the next row, a null one both decode to no value, never to 0.
    QTest::newRow("stats empty answer") << "stats" << "spotify" << QByteArray("{}")
        << QByteArray("GET") << QByteArray("/api/mobile/stats?provider=spotify") << QByteArray() << "none/none";
    QTest::newRow("stats null playlists") << "stats" << "deezer" << QByteArray(R"({"tracks":12,"playlists":null})")
        << QByteArray("GET") << QByteArray("/api/mobile/stats?provider=deezer") << QByteArray() << "12/none";
    // The "&" in the text must become %26, or the server would read "b" as a parameter of its own.
    QTest::newRow("search on a service") << "search" << "a&b|deezer" << results
        << QByteArray("GET") << QByteArray("/api/mobile/search?q=a%26b&provider=deezer") << QByteArray() << "spotify:t1";
    QTest::newRow("search on every service") << "search" << "a&b" << results
        << QByteArray("GET") << QByteArray("/api/mobile/search?q=a%26b") << QByteArray() << "spotify:t1";
    QTest::newRow("search text sent untrimmed") << "search" << " x " << results
        << QByteArray("GET") << QByteArray("/api/mobile/search?q=%20x%20") << QByteArray() << "spotify:t1";
    // The locale is the client's own addition; "fr" comes from the preferred language that
    // endpointRequest() sets.
    QTest::newRow("artist") << "artist" << "Nina Simone" << artist
        << QByteArray("GET") << QByteArray("/api/mobile/artist?name=Nina%20Simone&locale=fr") << QByteArray() << "Nina";
    // A JSON null with status 200 means there is no such artist. It must not be treated as an
    // undecodable answer.
    QTest::newRow("artist null answer") << "artist" << "Nobody" << QByteArray("null")
        << QByteArray("GET") << QByteArray("/api/mobile/artist?name=Nobody&locale=fr") << QByteArray() << "<none>";
    // The key "extra" is unknown to the client and must be ignored, so the backend can add fields.
    QTest::newRow("playlists") << "playlists" << "spotify"
        << QByteArray(R"({"playlists":[{"provider":"spotify","id":"p1","title":"Soir","extra":1}]})")
        << QByteArray("GET") << QByteArray("/api/playlists?provider=spotify") << QByteArray() << "spotify:p1:Soir";
    // The receipt contains "=" and "&" but travels in a JSON body, where it must stay unescaped.
    QTest::newRow("complete link") << "completeLink" << "r=1&x" << QByteArray(R"({"outcome":"connected"})")
        << QByteArray("POST") << QByteArray("/api/mobile/link/complete") << QByteArray(R"({"receipt":"r=1&x"})")
        << "connected";
    QTest::newRow("connect apple music") << "connectAppleMusic" << "mut-1" << QByteArray(R"({"outcome":"connected"})")
        << QByteArray("POST") << QByteArray("/api/connections/apple-music") << QByteArray(R"({"musicUserToken":"mut-1"})")
        << "connected";
    QTest::newRow("spotify token through get") << "spotifyToken" << "" << QByteArray(R"({"accessToken":"sp-1"})")
        << QByteArray("GET") << QByteArray("/api/playback/spotify-token") << QByteArray() << "sp-1";
    QTest::newRow("erase data through request") << "eraseData" << "" << QByteArray()
        << QByteArray("DELETE") << QByteArray("/api/device/data") << QByteArray() << "";
}

void ApiTest::endpointRequest()
{
    QFETCH(QString, operation);
    QFETCH(QString, argument);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QString, result);

    // Fixes the language for the rows that send a locale: the preferred language is set, and a
    // stored "language" value is removed because it would decide instead. Otherwise the result
    // would depend on the machine.
    setPreferredLanguagesForTesting(QStringList{QStringLiteral("fr-FR")});
    Defaults::standard().remove(QStringLiteral("language"));
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    respond(method, path, answer.isEmpty() ? 204 : 200, answer);

    const auto outcome = run(callEndpoint(operation, argument));
    // Checked before the value is read, since dereferencing an empty optional is undefined;
    // QVERIFY2 leaves the function when it fails.
    QVERIFY2(!outcome.error, "the endpoint failed");
    QCOMPARE(*outcome.value, result);

    const RecordedRequest request = onlyRequest();
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    // The token is read from the client and not from m_user, so the comparison also holds if the
    // client has renewed its session since the sign-in.
    const QString session = run(hostedClient().session()).value->accessToken;
    QCOMPARE(request.header("Authorization"), "Bearer " + session.toUtf8());
    if (body.isEmpty()) {
        // A request without a body must not announce a content type either, which is why the
        // header's absence is checked and not just its value.
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Content-Type"));
    } else {
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Both sides are parsed, so key order and spacing do not matter here; the line after it
        // rules out the indented form.
        QCOMPARE(QJsonDocument::fromJson(request.body), QJsonDocument::fromJson(body));
        QVERIFY(!request.body.contains('\n'));   // compact
    }
}

void ApiTest::statusMapping_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("bad request") << 400;
    // The planted answer lasts for one request. A client that renewed its token and tried again
    // would reach the real route, and the failure expected here would be missing.
    QTest::newRow("unauthorised: not retried") << 401;
    QTest::newRow("forbidden") << 403;
    QTest::newRow("not found") << 404;
    QTest::newRow("conflict") << 409;
    QTest::newRow("server error") << 500;
    QTest::newRow("bad gateway") << 502;
    // Below 400 and still a failure: only a status that brings an answer counts as success, and no
    // cached copy exists to fall back on.
    QTest::newRow("not modified") << 304;
}

void ApiTest::statusMapping()
{
    QFETCH(int, status);
    const QString path = QStringLiteral("/api/mobile/search?q=a%26b");
    respond("GET", "/api/mobile/search", status, R"({"error":"x"})");
    const auto outcome = run(API::request(path, "GET", std::nullopt));
    const auto failure = outcome.errorAs<ApiFailure>();
    QVERIFY(failure);
    QCOMPARE(failure->status, status);
    QCOMPARE(failure->path, path);
    // Proves that the client sent the request once, whatever the status.
    QCOMPARE(m_standin.requests(QStringLiteral("backend")).size(), 1);
}

void ApiTest::emptyAnswer()
{
    respond("POST", "/api/mobile/sync", 204, {});
    // For request() an empty 204 is a success: the value is present and holds no bytes.
    const auto bytes = run(API::request(QStringLiteral("/api/mobile/sync"), "POST", QByteArray("{}")));
    QVERIFY(bytes.value);
    QVERIFY(bytes.value->isEmpty());

    // The same answer cannot be decoded into a value.
    struct Body
    {
        // Accepts any object, so the DecodeError expected below can only come from the empty
        // answer and not from a missing key.
        static Body fromJson(const QJsonObject &) { return {}; }
    };
    respond("GET", "/api/mobile/stats", 204, {});
    const auto decoded = run(API::get<Body>(QStringLiteral("/api/mobile/stats?provider=spotify")));
    QVERIFY(decoded.errorAs<DecodeError>());
}

void ApiTest::notHttpAnswer()
{
    // A base URL that is no HTTP server: a resource ":/api/mobile/stats" holding "{}" (made with
    // rcc --binary), reached through the qrc scheme. The answer carries no HTTP status.
    static const QByteArray resource = QByteArray::fromBase64(
        "cXJlcwAAAAMAAABMAAAAGAAAAB4AAAAAAAAAAnt9AAMAAGhpAGEAcABpAAYHRZAlAG0AbwBiAGkAbABlAAUAeqizAHMAdABh"
        "AHQAcwAAAAAAAgAAAAEAAAABAAAAAAAAAAAAAAAAAAIAAAABAAAAAgAAAAAAAAAAAAAADAACAAAAAQAAAAMAAAAAAAAAAAAA"
        "AB4AAAAAAAEAAAAAAAABon1eeWo=");
    // Qt keeps using the registered bytes and does not copy them, so the array is static and
    // outlives the test.
    QVERIFY(QResource::registerResource(reinterpret_cast<const uchar *>(resource.constData())));
    // Makes sure that the resource can be read. Otherwise the request could fail because nothing
    // was found, which is not the case under test.
    QVERIFY(QFile::exists(QStringLiteral(":/api/mobile/stats")));
    useBackend(QStringLiteral("qrc:/"));
    const auto outcome = run(API::request(QStringLiteral("/api/mobile/stats"), "GET", std::nullopt));
    QVERIFY2(!outcome.value, "a non-HTTP answer was taken as success");
    const auto failure = outcome.errorAs<ApiFailure>();
    QVERIFY(failure);
    // Without an HTTP status there is nothing to report but 0; success must not be assumed just
    // because bytes arrived.
    QCOMPARE(failure->status, 0);
    QCOMPARE(failure->path, QStringLiteral("/api/mobile/stats"));
}

void ApiTest::transportFailure()
{
    // A port nobody listens on: no answer at all, which is not an ApiFailure.
    QTcpServer closed;
    // The system picks a free port, which is released again at once; connecting to it is then
    // refused immediately and the test need not wait for a timeout.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    useBackend(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const auto outcome = run(API::request(QStringLiteral("/api/mobile/stats?provider=spotify"), "GET", std::nullopt));
    // Callers tell the two apart: ApiFailure means that the server answered, TransportError that
    // it did not.
    QVERIFY(!outcome.errorAs<ApiFailure>());
    const auto transport = outcome.errorAs<TransportError>();
    QVERIFY(transport);
    QCOMPARE(transport->code(), QNetworkReply::ConnectionRefusedError);
    // The request carried "provider=spotify" in its query, and the message must not repeat the
    // query.
    QVERIFY(!transport->message().contains(QStringLiteral("provider")));
}

void ApiTest::undecodableAnswer_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("not JSON") << "tracks" << QByteArray("/api/mobile/tracks") << QByteArray("<html>");
    QTest::newRow("missing key") << "tracks" << QByteArray("/api/mobile/tracks") << QByteArray("{}");
    // The second track has a number for its id. The whole list has to fail, with no partial result
    // that would hide the loss.
    QTest::newRow("one bad track fails the list") << "tracks" << QByteArray("/api/mobile/tracks")
        << (QByteArray(R"({"tracks":[)") + trackJson + R"(,{"id":1}]})");
    QTest::newRow("unknown provider fails the list") << "playlists" << QByteArray("/api/playlists")
        << QByteArray(R"({"playlists":[{"provider":"spotify","id":"1","title":"a"},{"provider":"tidal","id":"2","title":"b"}]})");
    QTest::newRow("start link without nonce") << "startLink" << QByteArray("/api/mobile/link")
        << QByteArray(R"({"url":"https://a.example/"})");
    // A count has to be a whole number: 1.5 is refused and neither rounded nor read as absent.
    QTest::newRow("stats with a fraction") << "stats" << QByteArray("/api/mobile/stats") << QByteArray(R"({"tracks":1.5})");
    // An array is neither a page nor null, so it must not pass for an artist without a page.
    QTest::newRow("artist: wrong type") << "artist" << QByteArray("/api/mobile/artist") << QByteArray("[]");
}

void ApiTest::undecodableAnswer()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, answer);
    // Any method, because the operations in this table use both GET and POST.
    respond("*", path, 200, answer);
    // playlists and stats turn their argument into a provider and dereference it, so they need a
    // real id; for the others any text will do.
    const auto outcome = run(callEndpoint(operation, operation == QLatin1String("playlists") ? QStringLiteral("spotify")
                                                     : operation == QLatin1String("stats")   ? QStringLiteral("spotify")
                                                                                             : QStringLiteral("x")));
    QVERIFY(outcome.errorAs<DecodeError>());
}

// A row with a result expects success and fills the two failure columns with 0 and ""; a row
// without one expects an ApiFailure with exactly that status and path.
void ApiTest::endpointChecks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");        // empty: fails
    QTest::addColumn<int>("failureStatus");
    QTest::addColumn<QString>("failurePath");

    // A 404 is read as no page, the same result as a null answer. The 500 in the next row must
    // stay a failure, so that an outage does not look like an unknown artist.
    QTest::newRow("artist 404 gives no page") << "artist" << QByteArray("/api/mobile/artist") << 404 << QByteArray("{}")
        << "<none>" << 0 << "";
    QTest::newRow("artist 500 fails") << "artist" << QByteArray("/api/mobile/artist") << 500 << QByteArray()
        << "" << 500 << "/api/mobile/artist?name=x&locale=fr";
    // The body is not JSON on purpose: the outcome "taken" has to come from the status 409 alone.
    QTest::newRow("apple music 409 is taken") << "connectAppleMusic" << QByteArray("/api/connections/apple-music") << 409
        << QByteArray("whatever") << "taken" << 0 << "";
    QTest::newRow("apple music 403 fails") << "connectAppleMusic" << QByteArray("/api/connections/apple-music") << 403
        << QByteArray() << "" << 403 << "/api/connections/apple-music";
    // From here on the answers are valid JSON with status 200 but hold a value that cannot be
    // used, here a URL with a blank in its host. They fail with status 0 and a short name in place
    // of the path.
    QTest::newRow("preview that is no URL") << "deezerPreview" << QByteArray("/api/playback/deezer-preview") << 200
        << QByteArray(R"({"preview":"http://a b"})") << "" << 0 << "deezer-preview";
    QTest::newRow("empty preview") << "deezerPreview" << QByteArray("/api/playback/deezer-preview") << 200
        << QByteArray(R"({"preview":""})") << "" << 0 << "deezer-preview";
    // An empty nonce is refused although the key is there; a missing one is a DecodeError instead,
    // as undecodableAnswer_data() shows.
    QTest::newRow("link with empty nonce") << "startLink" << QByteArray("/api/mobile/link") << 200
        << QByteArray(R"({"url":"https://a.example/","nonce":""})") << "" << 0 << "link";
    QTest::newRow("link with a bad url") << "startLink" << QByteArray("/api/mobile/link") << 200
        << QByteArray(R"({"url":"","nonce":"n"})") << "" << 0 << "link";
}

void ApiTest::endpointChecks()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);
    QFETCH(int, failureStatus);
    QFETCH(QString, failurePath);

    // The failure path of the artist row contains "locale=fr", so the language has to be fixed
    // here as well.
    setPreferredLanguagesForTesting(QStringList{QStringLiteral("fr-FR")});
    Defaults::standard().remove(QStringLiteral("language"));
    respond("*", path, status, answer);
    const auto outcome = run(callEndpoint(operation, QStringLiteral("x")));
    // Leaves early on success, since the failure columns hold only fillers then.
    if (!result.isEmpty()) {
        QVERIFY2(!outcome.error, "the endpoint failed");
        QCOMPARE(*outcome.value, result);
        return;
    }
    const auto failure = outcome.errorAs<ApiFailure>();
    QVERIFY(failure);
    QCOMPARE(failure->status, failureStatus);
    QCOMPARE(failure->path, failurePath);
}

void ApiTest::artistLocale_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("English") << "en" << QByteArray("en");
    QTest::newRow("French") << "fr" << QByteArray("fr");
}

void ApiTest::artistLocale()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, locale);
    // Here the stored setting chooses the locale, where the other tests remove it and rely on the
    // preferred languages.
    Defaults::standard().setValue(QStringLiteral("language"), language);
    respond("GET", "/api/mobile/artist", 200, "null");
    // The value is an optional inside an optional: the outer one is set as soon as the call ended
    // without an exception, even though the null answer gives no page.
    QVERIFY(run(API::artist(QStringLiteral("AC/DC"))).value);
    // Removed before the comparison, which leaves the function when it fails and would pass the
    // setting on to the next test.
    Defaults::standard().remove(QStringLiteral("language"));
    QCOMPARE(onlyRequest().target, "/api/mobile/artist?name=AC/DC&locale=" + locale);
}

void ApiTest::baseURLWithPath()
{
    // The API paths begin with "/", so they replace the path of the base URL: "/base/v2/" must not
    // appear in the target received.
    useBackend(m_standin.url(QStringLiteral("backend")).toString() + QStringLiteral("/base/v2/"));
    respond("GET", "/api/mobile/stats", 200, "{}");
    QVERIFY(run(API::stats(MusicProvider::spotify)).value);
    QCOMPARE(onlyRequest().target, QByteArray("/api/mobile/stats?provider=spotify"));
}

void ApiTest::noSessionSendsNothing()
{
    // A new client with empty storage has no session to restore, which is the signed-out state.
    auto signedOut = std::make_unique<HostedClient>(m_standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                    std::make_shared<MemoryStorage>());
    HostedClient *previous = &hostedClient();
    Q_UNUSED(previous);
    // Swap in a client without session, then put a signed-in one back for the other tests.
    setHostedClientForTesting(std::move(signedOut));
    const auto outcome = run(API::stats(MusicProvider::spotify));
    const auto error = outcome.errorAs<HostedError>();
    QVERIFY(error);
    // The call must stop at the missing session, before anything is sent: the backend has recorded
    // no request since init() cleared it.
    QCOMPARE(error->kind, HostedError::Kind::sessionMissing);
    QVERIFY(m_standin.requests(QStringLiteral("backend")).isEmpty());

    // The client from initTestCase() was replaced above, so the same user gets a new session and a
    // new client, and tests that run later find themselves signed in again.
    const StandinUser user = m_standin.newSession(m_user.id);
    auto client = std::make_unique<HostedClient>(m_standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                 std::make_shared<MemoryStorage>());
    QVERIFY(run(client->setSession(user.accessToken, user.refreshToken)).value);
    setHostedClientForTesting(std::move(client));
}

// Runs with a QCoreApplication: network and timers need an event loop, but no display is required.
QTEST_GUILESS_MAIN(ApiTest)
#include "tst_Api.moc"
