// The MusicKit layer: the player's queue, the catalogue client (requests, its
// credentials, answers, failure kinds), the user's authorisation through
// MusicKit JS, and the preview player on real audio.

#include "common/Standin.h"
#include "musickit/CatalogMusicKit.h"
#include "musickit/FakeMusicKit.h"
#include "musickit/MusicKitJs.h"
#include "musickit/PreviewMusicKitPlayer.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// Without a preview argument `previewURL` stays an empty QUrl, and
// previewPlayerRefusesWhatItCannotPlay relies on that for its second refusal. The title is built
// from the id, so two calls with one id give songs with the same content.
MusicKitSong song(const QString &id, const QUrl &preview = {})
{
    MusicKitSong s;
    s.id = id;
    s.title = QStringLiteral("Song ") + id;
    s.artistName = QStringLiteral("Artist");
    s.previewURL = preview;
    return s;
}

QList<MusicKitSong> songs(const QStringList &ids)
{
    QList<MusicKitSong> list;
    for (const auto &id : ids)
        list.append(song(id));
    return list;
}

// The Apple Music API in memory: each request takes the next scripted status (200 once they run
// out) and is kept; "/v1/me/storefront" answers `storefront`, the rest `body`. Developer tokens
// are "dev-1", "dev-2"… in the order they are fetched.
struct ScriptedCatalogue {
    QList<QNetworkRequest> sent;
    QList<int> statuses;
    bool transportFails = false;
    QByteArray body = R"({"data":[]})";
    QByteArray storefront = R"({"data":[{"id":"fr","type":"storefronts"}]})";
    int tokenFetches = 0;
    QStringList authorizedWith;

    // The three functions capture `this`, so the struct must stay in place and outlive the kit
    // that holds them; the tests declare the catalogue before the kit for that reason. Nothing
    // connects to the default base address, since the sender answers from memory.
    CatalogMusicKit::Setup setup(const QString &base = QStringLiteral("http://127.0.0.1:9"))
    {
        CatalogMusicKit::Setup setup;
        setup.baseURL = QUrl(base);
        setup.sender = [this](QNetworkRequest request) -> QCoro::Task<MusicKitReply> {
            // Recorded before the failure below, so a request that gets no answer still appears in
            // `sent`; the "no answer" row reads its token from there.
            sent.append(request);
            // This is deliberately not a MusicKitError: the kit has to turn a sender's own
            // exception into the `network` kind, because failureOf catches MusicKitError alone.
            // Thrown inside a coroutine, it surfaces when the task is awaited. No scripted status
            // is used up on this path.
            if (transportFails)
                throw std::runtime_error("connection refused");
            // The storefront request takes a status from the same list as the song requests, so
            // the scripted order must follow the order in which the kit sends them.
            const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
            const bool me = request.url().path().endsWith(QLatin1String("/v1/me/storefront"));
            co_return MusicKitReply{true, status, me ? storefront : body};
        };
        setup.developerToken = [this]() -> QCoro::Task<QString> {
            // Incremented before use: the first fetch gives "dev-1", and `tokenFetches` then
            // equals the number in the latest token.
            co_return QStringLiteral("dev-%1").arg(++tokenFetches);
        };
        setup.authorizeUser = [this](QString developerToken) -> QCoro::Task<QString> {
            authorizedWith.append(developerToken);
            co_return QStringLiteral("user-token");
        };
        return setup;
    }
};

// Runs the task to its end and reduces it to the kind of its MusicKitError, or nullopt when it
// succeeds; the task's value is dropped. Exceptions of other types are not turned into a kind.
template<class T>
std::optional<MusicKitError::Kind> failureOf(QCoro::Task<T> task)
{
    // The task is passed as a parameter, so it moves into the coroutine's own frame and lives
    // there until it has been awaited. A capture would live in the lambda object instead.
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<MusicKitError::Kind>> {
        try {
            // A failure inside the awaited coroutine is rethrown here, not at the call that
            // created the task, so the `try` has to enclose the `co_await`.
            co_await std::move(inner);
        } catch (const MusicKitError &error) {
            co_return error.kind();
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(wrapped(std::move(task)));
}
} // namespace

// Each test builds its own player or kit, so no state passes from one to the next. The queue tests
// work on FakeMusicKitPlayer without sound; the catalogue tests run CatalogMusicKit against a
// ScriptedCatalogue and then inspect the requests it kept; the callback, page and decoding tests
// call plain functions; the preview tests play from a local Standin server. Asynchronous calls are
// driven to their end with QCoro::waitFor, directly or through failureOf, so the test bodies read
// in sequence.
class MusicKitTest : public QObject
{
    Q_OBJECT

private slots:
    void queueStartsAtTheAskedSong_data();
    void queueStartsAtTheAskedSong();
    void replacingAroundTheCurrentEntryKeepsIt();
    void entriesAreIdentities();
    void catalogueRequest();
    void catalogueFailures_data();
    void catalogueFailures();
    void catalogueAnswers_data();
    void catalogueAnswers();
    void answerThatIsNotJson();
    void userAuthorisation_data();
    void userAuthorisation();
    void userAuthorisationCancelled();
    void musicKitJsCallback_data();
    void musicKitJsCallback();
    void musicKitJsPage();
    void previewPlayerPlaysAndMovesOn();
    void previewPlayerRefusesWhatItCannotPlay();
};

void MusicKitTest::queueStartsAtTheAskedSong_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("start");
    // Written as queueIDs() reports it, with the current entry's id in square brackets.
    QTest::addColumn<QStringList>("queue");
    QTest::newRow("middle") << QStringList{"a", "b", "c"} << "b" << QStringList{"a", "[b]", "c"};
    QTest::newRow("first") << QStringList{"b", "c"} << "b" << QStringList{"[b]", "c"};
    QTest::newRow("unknown start: the first") << QStringList{"a", "b"} << "x" << QStringList{"[a]", "b"};
    QTest::newRow("empty") << QStringList{} << "x" << QStringList{};
}

void MusicKitTest::queueStartsAtTheAskedSong()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, start);
    QFETCH(QStringList, queue);
    FakeMusicKitPlayer player;
    QSignalSpy changed(&player, &MusicKitPlayer::currentEntryChanged);
    player.setQueue(songs(ids), start);
    QCOMPARE(player.queueIDs(), queue);
    // The empty row expects one signal as well, although its queue has no entry to become current.
    QCOMPARE(changed.count(), 1);
}

void MusicKitTest::replacingAroundTheCurrentEntryKeepsIt()
{
    FakeMusicKitPlayer player;
    player.setQueue(songs({"a", "b", "c", "d"}), QStringLiteral("b"));
    // Kept to be compared later by identity: an equal song in a new entry would not match it, as
    // entriesAreIdentities shows.
    const auto current = player.currentEntry();
    // Created after setQueue, so the signal of the initial queue is not counted.
    QSignalSpy changed(&player, &MusicKitPlayer::currentEntryChanged);

    // The range is half-open: 2 to 4 covers "c" and "d", which gives a, [b], n. The next call
    // swaps "a" for two entries, so the current entry moves from index 1 to 2 and still must not
    // be announced as changed.
    player.replaceEntries(2, 4, {MusicKitQueueEntry::of(song("n"))});
    player.replaceEntries(0, 1, {MusicKitQueueEntry::of(song("p1")), MusicKitQueueEntry::of(song("p2"))});
    QCOMPARE(player.queueIDs(), (QStringList{"p1", "p2", "[b]", "n"}));
    QCOMPARE(player.currentEntry(), current);
    QCOMPARE(changed.count(), 0);

    // Removal goes from the back: dropping index 3 ("n") first leaves "p1" and "p2" at 0 and 1, so
    // the range 0 to 2 still names them.
    player.replaceEntries(3, 4, {});
    player.replaceEntries(0, 2, {});
    QCOMPARE(player.queueIDs(), QStringList{"[b]"});

    // Replacing the current entry itself leaves no current entry.
    player.replaceEntries(0, 1, {MusicKitQueueEntry::of(song("z"))});
    // "z" lands in the current entry's place but does not inherit its role. The spy has been
    // counting since before the earlier replacements, so the single signal below belongs to this
    // one.
    QVERIFY(!player.currentEntry());
    QCOMPARE(changed.count(), 1);
}

void MusicKitTest::entriesAreIdentities()
{
    const auto first = MusicKitQueueEntry::of(song("a"));
    const auto second = MusicKitQueueEntry::of(song("a"));
    // The same song can stand in a queue twice, and the entries must remain distinguishable, so
    // equality does not look at the song.
    QVERIFY(first != second);
    QVERIFY(first == first);
    const auto video = MusicKitQueueEntry::ofOtherItem(QStringLiteral("v1"));
    QVERIFY(!video.song);

    FakeMusicKitPlayer player;
    player.setQueue(songs({"a"}), QStringLiteral("a"));
    // The songless entry replaces the current one, so the player must report no song id instead of
    // still naming "a".
    player.replaceEntries(0, 1, {video});
    QVERIFY(!player.currentSongID());
}

void MusicKitTest::catalogueRequest()
{
    ScriptedCatalogue catalogue;
    // The base has a path and a trailing slash: "/base/" must be kept, and joining it to "v1" must
    // not double the slash.
    CatalogMusicKit kit(catalogue.setup(QStringLiteral("http://127.0.0.1:9/base/")));
    // The second id holds both characters that could break the query: a bare "&" would end the
    // `ids` parameter and a bare "," would split the id in two. It has to arrive as "a%26b%2Cc",
    // while the comma between the ids stays plain.
    const auto answer = QCoro::waitFor(kit.catalogSongs({QStringLiteral("1"), QStringLiteral("a&b,c")}));
    // The default body has an empty `data` array, which is a valid answer with no songs and not a
    // failure.
    QVERIFY(answer.isEmpty());
    QCOMPARE(catalogue.sent.size(), 1);
    // Each id is escaped so that it stays one item of the list; the configured storefront.
    QCOMPARE(catalogue.sent.first().url().toString(QUrl::FullyEncoded),
             QStringLiteral("http://127.0.0.1:9/base/v1/catalog/us/songs?ids=1,a%26b%2Cc"));
    QCOMPARE(catalogue.sent.first().rawHeader("Authorization"), QByteArray("Bearer dev-1"));
    // Before authorizeUser has succeeded the header must be absent altogether, not present with an
    // empty value.
    QVERIFY(!catalogue.sent.first().hasRawHeader("Music-User-Token"));
}

void MusicKitTest::catalogueFailures_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("transportFails");
    QTest::addColumn<int>("kind");          // -1: the songs come
    QTest::addColumn<QByteArrayList>("tokens");   // sent with each request, in order
    const QString base = QStringLiteral("http://127.0.0.1:9");
    // With an empty base the call fails before anything is sent, hence the empty token list.
    QTest::newRow("no catalogue configured") << "" << QList<int>{} << false << int(MusicKitError::developerToken)
                                             << QByteArrayList{};
    QTest::newRow("token kept") << base << QList<int>{200} << false << -1 << QByteArrayList{"dev-1"};
    // The 401 makes the kit discard "dev-1", fetch "dev-2" and send the same request once more;
    // the 200 then answers it.
    QTest::newRow("refused once: a fresh token") << base << QList<int>{401, 200} << false << -1
                                                 << QByteArrayList{"dev-1", "dev-2"};
    // Only one retry is allowed. A third request would find the scripted statuses used up, get 200
    // and bring the songs, so this row also catches a kit that keeps trying.
    QTest::newRow("refused again") << base << QList<int>{401, 401} << false << int(MusicKitError::developerToken)
                                   << QByteArrayList{"dev-1", "dev-2"};
    // A 403 asks for a fresh token just as a 401 does, and the limit of one retry covers a mix of
    // the two.
    QTest::newRow("forbidden, then refused") << base << QList<int>{403, 401} << false
                                             << int(MusicKitError::developerToken) << QByteArrayList{"dev-1", "dev-2"};
    QTest::newRow("no answer") << base << QList<int>{} << true << int(MusicKitError::network) << QByteArrayList{"dev-1"};
    // A 500 says nothing about the token, so the kit neither fetches another nor repeats the
    // request.
    QTest::newRow("server error: no new token") << base << QList<int>{500} << false << int(MusicKitError::other)
                                                << QByteArrayList{"dev-1"};
}

void MusicKitTest::catalogueFailures()
{
    QFETCH(QString, base);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, transportFails);
    QFETCH(int, kind);
    QFETCH(QByteArrayList, tokens);
    ScriptedCatalogue catalogue;
    catalogue.statuses = statuses;
    catalogue.transportFails = transportFails;
    CatalogMusicKit kit(catalogue.setup(base));
    const auto failure = failureOf(kit.catalogSongs({QStringLiteral("1")}));
    // The column is an int so that -1 can stand for success, which failureOf reports as nullopt.
    QCOMPARE(failure, kind < 0 ? std::nullopt : std::optional(MusicKitError::Kind(kind)));
    QByteArrayList sentTokens;
    // Skipping 7 characters removes "Bearer " from the header: "Bearer dev-2" becomes "dev-2".
    for (const QNetworkRequest &request : catalogue.sent)
        sentTokens.append(request.rawHeader("Authorization").mid(7));
    QCOMPARE(sentTokens, tokens);
    // What follows holds for successful rows only; `tokens` may also be empty in a failing row,
    // and last() needs at least one element.
    if (kind >= 0)
        return;
    // A kept token serves the next request as well.
    QCoro::waitFor(kit.catalogSongs({QStringLiteral("1")}));
    QCOMPARE(catalogue.sent.last().rawHeader("Authorization").mid(7), tokens.last());
    // The extra request must not have fetched anything. After 401, 200 and this request, three
    // have been sent but only two tokens fetched.
    QCOMPARE(catalogue.tokenFetches, tokens.size());
}

void MusicKitTest::answerThatIsNotJson()
{
    ScriptedCatalogue catalogue;
    catalogue.body = "<html>";
    CatalogMusicKit kit(catalogue.setup());
    QCOMPARE(failureOf(kit.catalogSongs({QStringLiteral("1")})), std::optional(MusicKitError::other));
}

void MusicKitTest::userAuthorisation_data()
{
    QTest::addColumn<int>("storefrontStatus");
    QTest::addColumn<QByteArray>("storefrontBody");
    QTest::addColumn<QString>("storefront");
    QTest::newRow("the user's storefront") << 200 << QByteArray(R"({"data":[{"id":"fr"}]})") << "fr";
    // The id becomes part of the path of later requests, where "../../v1/me" would lead to another
    // endpoint, so it is dropped and the configured "us" stays.
    QTest::newRow("not a storefront code") << 200 << QByteArray(R"({"data":[{"id":"../../v1/me"}]})") << "us";
    QTest::newRow("no storefront") << 200 << QByteArray(R"({"data":[]})") << "us";
    // A failed storefront lookup does not fail the authorisation: the user token is still returned
    // and used, with "us" as the storefront.
    QTest::newRow("storefront refused") << 500 << QByteArray() << "us";
}

// Once the user has authorised the app, requests carry the user token and go to their storefront.
void MusicKitTest::userAuthorisation()
{
    QFETCH(int, storefrontStatus);
    QFETCH(QByteArray, storefrontBody);
    QFETCH(QString, storefront);
    ScriptedCatalogue catalogue;
    catalogue.storefront = storefrontBody;
    CatalogMusicKit kit(catalogue.setup());
    // The sender reads the list at the time of each request, so setting it after the kit is built
    // works. The one status goes to the storefront request, and the song request further down gets
    // the default 200.
    catalogue.statuses = {storefrontStatus};
    QCOMPARE(QCoro::waitFor(kit.authorizeUser()), QStringLiteral("user-token"));
    // The developer token is fetched first and handed to the authorisation step; the same "dev-1"
    // then serves the song request below, even in the row where the storefront request got a 500.
    QCOMPARE(catalogue.authorizedWith, QStringList{QStringLiteral("dev-1")});
    QCOMPARE(catalogue.sent.first().url().path(), QStringLiteral("/v1/me/storefront"));
    QCOMPARE(catalogue.sent.first().rawHeader("Music-User-Token"), QByteArray("user-token"));
    QCOMPARE(kit.storefront(), storefront);

    QCoro::waitFor(kit.catalogSongs({QStringLiteral("1")}));
    // This reference points into `sent`, so no further request may be made while it is in use: an
    // append could move the elements. The name hides the songs() helper within this function.
    const QNetworkRequest &songs = catalogue.sent.last();
    QCOMPARE(songs.url().path(), QStringLiteral("/v1/catalog/%1/songs").arg(storefront));
    QCOMPARE(songs.rawHeader("Authorization"), QByteArray("Bearer dev-1"));
    QCOMPARE(songs.rawHeader("Music-User-Token"), QByteArray("user-token"));
}

void MusicKitTest::userAuthorisationCancelled()
{
    ScriptedCatalogue catalogue;
    CatalogMusicKit::Setup setup = catalogue.setup();
    setup.authorizeUser = [](QString) -> QCoro::Task<QString> {
        throw MusicKitError(MusicKitError::denied, "closed");
        // Never reached, but a `co_return` in the body is what makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of being carried by the
        // task.
        co_return QString();
    };
    CatalogMusicKit kit(std::move(setup));
    QCOMPARE(failureOf(kit.authorizeUser()), std::optional(MusicKitError::denied));
    // A refusal must leave the kit as it was before: still able to fetch songs, without a user
    // token and on the configured storefront.
    QCoro::waitFor(kit.catalogSongs({QStringLiteral("1")}));
    QVERIFY(!catalogue.sent.last().hasRawHeader("Music-User-Token"));
    QCOMPARE(catalogue.sent.last().url().path(), QStringLiteral("/v1/catalog/us/songs"));
}

void MusicKitTest::musicKitJsCallback_data()
{
    QTest::addColumn<QString>("callback");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("kind");   // when no token
    // The escapes decode to "+", "=" and "&". The encoded "&" must not end the parameter, and the
    // "+" must not turn into a space.
    QTest::newRow("token") << "pova://musickit?token=a%2Bb%3D%26c" << "a+b=&c" << -1;
    QTest::newRow("cancelled") << "pova://musickit?status=denied" << "" << int(MusicKitError::denied);
    QTest::newRow("failed") << "pova://musickit?status=failed" << "" << int(MusicKitError::other);
    QTest::newRow("empty token") << "pova://musickit?token=" << "" << int(MusicKitError::other);
    // The token parameter alone is not enough: the host has to be "musickit", or a token meant for
    // another callback would be taken.
    QTest::newRow("another callback") << "pova://linked?token=x" << "" << int(MusicKitError::other);
}

void MusicKitTest::musicKitJsCallback()
{
    QFETCH(QString, callback);
    QFETCH(QString, token);
    QFETCH(int, kind);
    try {
        QCOMPARE(musicKitJsResult(QUrl(callback)), token);
        // Needed because failing rows have an empty `token`: a function that returned an empty
        // string instead of throwing would pass the comparison above and is caught here.
        QCOMPARE(kind, -1);
    } catch (const MusicKitError &error) {
        QCOMPARE(int(error.kind()), kind);
    }
}

// The page carries the developer token as script data, whatever it holds, and loads only a web
// address.
void MusicKitTest::musicKitJsPage()
{
    // The quote and angle brackets would close the `src` attribute and the tag if they reached the
    // page as they are.
    const QUrl script(QStringLiteral("https://js.example/musickit.js?v=3&x=\"><b>"));
    const QString hostile = QStringLiteral("t\"</script><script>alert(1)</script>");
    // The leading `::` is required: inside this method the plain name finds the test method, which
    // hides the free function.
    const QString html = ::musicKitJsPage(script, hostile, QStringLiteral("2.0"));
    QVERIFY(!html.contains(QLatin1String("</script><script>alert")));
    QVERIFY(html.contains(
        QLatin1String("var developerToken = \"t\\\"\\u003c/script>\\u003cscript>alert(1)\\u003c/script>\";")));
    QCOMPARE(html.count(QLatin1String("<script")), 2);
    QVERIFY(html.contains(QLatin1String("src=\"https://js.example/musickit.js?v=3&amp;x=%22%3E%3Cb%3E\"")));
    for (const char *refused : {"javascript:alert(1)", "file:///tmp/musickit.js", "data:text/javascript,1", ""})
        QVERIFY2(::musicKitJsPage(QUrl(QString::fromLatin1(refused)), hostile, {}).isEmpty(), refused);
}

void MusicKitTest::catalogueAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("fails");
    // Song "1" has no duration, preview or artwork, so this row also shows that those attributes
    // are optional.
    QTest::newRow("answer order kept") << QByteArray(R"({"data":[
        {"id":"2","type":"songs","attributes":{"name":"B","artistName":"X","durationInMillis":1000,
         "previews":[{"url":"http://h/2.mp3"}],"artwork":{"url":"http://h/{w}x{h}.jpg"}}},
        {"id":"1","type":"songs","attributes":{"name":"A","artistName":"X"}}]})")
                                       << QStringList{"2", "1"} << false;
    // The video has no name either, yet the answer does not fail: the type is checked before the
    // attributes are required.
    QTest::newRow("other kinds left out") << QByteArray(R"({"data":[
        {"id":"v","type":"music-videos","attributes":{}},
        {"id":"1","type":"songs","attributes":{"name":"A","artistName":"X"}}]})")
                                          << QStringList{"1"} << false;
    QTest::newRow("song without a name") << QByteArray(R"({"data":[{"id":"1","type":"songs","attributes":{"artistName":"X"}}]})")
                                         << QStringList{} << true;
    // A missing `data` key is an error, unlike the empty array in catalogueRequest.
    QTest::newRow("no data") << QByteArray(R"({"results":[]})") << QStringList{} << true;
}

void MusicKitTest::catalogueAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    QFETCH(bool, fails);
    try {
        const auto decoded = CatalogMusicKit::decodeSongs(body);
        // Stops a row that ought to have thrown. It also guards `ids.first()` below, since the
        // rows with no ids are the failing ones.
        QVERIFY(!fails);
        QStringList got;
        for (const auto &s : decoded)
            got.append(s.id);
        QCOMPARE(got, ids);
        if (ids.first() == QLatin1String("2")) {
            QCOMPARE(decoded.first().previewURL, QUrl(QStringLiteral("http://h/2.mp3")));
            // Both size placeholders are filled with 600. The duration below is converted from
            // 1000 milliseconds to 1.0 seconds.
            QCOMPARE(decoded.first().artworkURL, QUrl(QStringLiteral("http://h/600x600.jpg")));
            QCOMPARE(decoded.first().duration, 1.0);
        }
    } catch (const MusicKitError &) {
        QVERIFY(fails);
    }
}

void MusicKitTest::previewPlayerPlaysAndMovesOn()
{
    // Previews come over HTTP, as the catalogue gives them (the player plays nothing else).
    Standin standin;
    QVERIFY(standin.isRunning());
    // Six seconds leave room for the later jump to 5.0 with some sound after it, and are short
    // enough for the first song to end well within the 30-second wait.
    standin.setSettings(QJsonObject{{"previewSeconds", 6}});
    const QString media = standin.url(QStringLiteral("applemusic")).toString() + QStringLiteral("/media/audio/");
    PreviewMusicKitPlayer player;
    player.setQueue({song("a", QUrl(media + QStringLiteral("am-a.wav"))), song("b", QUrl(media + QStringLiteral("am-b.wav")))},
                    QStringLiteral("a"));
    QVERIFY(!failureOf(player.prepareToPlay()));
    // Preparing loads the song without starting it, so the status is still `stopped` until play().
    QCOMPARE(player.playbackStatus(), MusicPlaybackStatus::stopped);
    QCoro::waitFor(player.play());
    QTRY_COMPARE(player.playbackStatus(), MusicPlaybackStatus::playing);
    // At the end of the first song the queue moves on by itself.
    QTRY_COMPARE_WITH_TIMEOUT(player.currentSongID(), std::optional<QString>(QStringLiteral("b")), 30000);
    QTRY_COMPARE(player.playbackStatus(), MusicPlaybackStatus::playing);
    player.pause();
    QTRY_COMPARE(player.playbackStatus(), MusicPlaybackStatus::paused);
    // Paused just after the queue moved on, the new song's pipeline may not run yet: the position
    // asked now must still be where playing resumes.
    player.setPlaybackTime(5.0);
    QTRY_COMPARE(player.playbackTime(), 5.0);
    QCoro::waitFor(player.play());
    // Strictly greater, because the paused player already reports 5.0; only running playback gets
    // past it.
    QTRY_VERIFY_WITH_TIMEOUT(player.playbackTime() > 5.0, 15000);
}

void MusicKitTest::previewPlayerRefusesWhatItCannotPlay()
{
    Standin standin;
    QVERIFY(standin.isRunning());
    // The request succeeds with status 200, so the failure has to come from the content not being
    // audio, not from the download.
    standin.fault(QStringLiteral("applemusic"), "GET", "/media/audio/junk.wav", 200, "this is no audio at all");
    PreviewMusicKitPlayer player;
    player.setQueue({song("a", QUrl(standin.url(QStringLiteral("applemusic")).toString() + QStringLiteral("/media/audio/junk.wav")))},
                    QStringLiteral("a"));
    QCOMPARE(failureOf(player.prepareToPlay()), std::optional(MusicKitError::other));
    // The second refusal is a song with no preview address at all. The same player is used again,
    // so a failed preparation must not prevent a new queue from being set.
    player.setQueue({song("b")}, QStringLiteral("b"));
    QCOMPARE(failureOf(player.prepareToPlay()), std::optional(MusicKitError::other));
}

QTEST_MAIN(MusicKitTest)
#include "tst_MusicKit.moc"
