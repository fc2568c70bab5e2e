// The playlist store against the stand-in: every edit as the backend receives it and the text the
// user sees for each answer, the load guard of the editable lists, the optimistic add with its
// rollback, what a successful edit does to known track lists, and the local list operations.

#include "common/PlaylistFixture.h"

#include "common/FakePlaybackEngine.h"
#include "common/TrackIds.h"

#include "common/MemoryStorage.h"
#include "core/API.h"
#include "core/HostedClient.h"
#include "core/Defaults.h"
#include "core/TransportError.h"
#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands for "no text" so that an optional answer can be compared as a plain QString, and a failed
// comparison prints something readable. It also fills the text column of the rows where an edit
// succeeds.
const QString nothing = QStringLiteral("<nothing>");

// Maps an answer without a value to the marker. An empty but present text stays an empty string,
// so it is not mistaken for success.
QString shown(const std::optional<QString> &text)
{
    return text.value_or(nothing);
}

// Builds the key under which the store holds a playlist's tracks. It goes through
// LibraryCard::makeSource, so the tests do not spell out the format for backend playlists
// themselves.
QString playlistKey(const QString &id)
{
    return LibraryCard::makeSource(MusicProvider::spotify, QStringLiteral("playlist"), id);
}

} // namespace

class PlaylistStoreTest : public QObject
{
    Q_OBJECT

    PlaylistFixture f;
    QString m_playlistId;      // a Spotify playlist the user owns
    QList<Track> m_playlist;   // its tracks, as the backend lists them

    QJsonObject bodyFor(const QString &action) const;

private slots:
    void init();
    void cleanup();

    void editRequest_data();
    void editRequest();
    void failureText_data();
    void failureText();
    void noSessionGivesTheGenericText();

    void loadRunsOnceAtATime();
    void failedLoadStaysFailedUntilARetrySucceeds();
    void createAndDeleteReloadTheLists_data();
    void createAndDeleteReloadTheLists();
    void createAnswersAfterAFailedReload();

    void optimisticAdd_data();
    void optimisticAdd();
    void rollbackLeavesAReplacedListAlone();
    void successRefreshesOnlyKnownLists_data();
    void successRefreshesOnlyKnownLists();
    void deleteDropsTheListAndItsFile();

    void localOperations_data();
    void localOperations();
};

// Qt Test runs this before every test function and again before each data row, so each row starts
// with its own newUser() call and freshly read tracks. A failed check in here skips the test body,
// which is why the tests use m_playlist without checking its size.
void PlaylistStoreTest::init()
{
    QVERIFY(f.newUser());
    // French is the baseline for the expected texts. failureText() overrides it row by row.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    const QList<QJsonObject> owned = f.ownedPlaylists(QStringLiteral("spotify"));
    QVERIFY(!owned.isEmpty());
    m_playlistId = owned.first().value(QStringLiteral("id")).toString();
    m_playlist = f.tracksOf(playlistKey(m_playlistId));
    // optimisticAdd() starts from the first two tracks and adds the one at index 2, so fewer than
    // three would read past the end.
    QVERIFY(m_playlist.size() >= 3);
    // Comes last so that requests made by the setup above are not counted by tests that expect an
    // exact number.
    f.standin.clearRequests();
}

// Runs after a failed test too. Waiting for the cache writes keeps a late one from landing in the
// next test, and removing the language keeps this test's choice from leaking out.
void PlaylistStoreTest::cleanup()
{
    TrackCache::waitForWrites();
    Defaults::standard().remove(QStringLiteral("language"));
}

// Builds the request body a caller would hand to edit(), without "provider", since the store fills
// that in. Any action not named here, in practice "like", falls to the last branch and carries
// only track ids. Needs a non-empty m_playlist, which init() guarantees.
QJsonObject PlaylistStoreTest::bodyFor(const QString &action) const
{
    const QJsonArray trackIds{m_playlist.first().serviceId()};
    QJsonObject body{{QStringLiteral("action"), action}};
    if (action == QLatin1String("add") || action == QLatin1String("remove")) {
        body.insert(QStringLiteral("playlistId"), m_playlistId);
        body.insert(QStringLiteral("trackIds"), trackIds);
    } else if (action == QLatin1String("create")) {
        // The accents and the quotes make the name a test of UTF-8 and JSON escaping.
        // createAndDeleteReloadTheLists() expects exactly this title back.
        body.insert(QStringLiteral("name"), QStringLiteral("Été \"24\""));
        body.insert(QStringLiteral("trackIds"), trackIds);
    } else if (action == QLatin1String("rename")) {
        body.insert(QStringLiteral("name"), QStringLiteral("Nouveau nom"));
        body.insert(QStringLiteral("playlistId"), m_playlistId);
    } else if (action == QLatin1String("delete")) {
        body.insert(QStringLiteral("playlistId"), m_playlistId);
    } else {
        body.insert(QStringLiteral("trackIds"), trackIds);
    }
    return body;
}

// Crosses the six actions with four statuses, giving 24 rows. The text depends on the status
// alone: 400 means the service refuses, 409 asks the user to link the account again, and 500 gives
// the generic text.
void PlaylistStoreTest::editRequest_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    const QString refused = QStringLiteral("Spotify ne permet pas cette action.");
    const QString relink = QStringLiteral("Relie à nouveau Spotify depuis ton profil pour modifier tes playlists.");
    const QString generic = QStringLiteral("Ça n'a pas marché, réessaie.");
    for (const char *action : {"add", "remove", "create", "rename", "delete", "like"}) {
        const QString name = QString::fromLatin1(action);
        QTest::addRow("%s 200", action) << name << 200 << nothing;
        QTest::addRow("%s 400", action) << name << 400 << refused;
        QTest::addRow("%s 409", action) << name << 409 << relink;
        QTest::addRow("%s 500", action) << name << 500 << generic;
    }
}

// Checks both directions of one edit: the text the user gets for the answer, and the exact request
// the backend received. The request must be the same whether the answer is a success or a failure.
void PlaylistStoreTest::editRequest()
{
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, text);

    PlaylistStore store(nullptr, f.cacheFolder());
    QJsonObject body = bodyFor(action);
    // What a caller put under "provider" is replaced by the store's own value.
    body.insert(QStringLiteral("provider"), QStringLiteral("deezer"));
    if (status != 200)
        f.failNext("POST", "/api/playlists", status);

    QCOMPARE(shown(PlaylistFixture::wait(store.edit(MusicProvider::spotify, body, m_playlist.first()))), text);

    const QList<RecordedRequest> sent = f.edits();
    // Exactly one request even when the answer is an error, so an edit is not retried behind the
    // user's back.
    QCOMPARE(sent.size(), 1);
    const RecordedRequest &request = sent.first();
    QCOMPARE(request.target, QByteArray("/api/playlists"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("Authorization"), "Bearer " + f.user.accessToken.toUtf8());
    // The whole object is compared, so a key the store added or dropped would fail as surely as a
    // wrong value. Only "provider" may differ from what the caller passed.
    QJsonObject expected = body;
    expected.insert(QStringLiteral("provider"), QStringLiteral("spotify"));
    QCOMPARE(request.json().object(), expected);
}

// Covers the choices editRequest() leaves out: other providers, English, a status without a text
// of its own, and errors that carry no HTTP status.
void PlaylistStoreTest::failureText_data()
{
    QTest::addColumn<int>("status");   // -1: no answer at all
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");

    QTest::newRow("400 Deezer") << 400 << "deezer" << "fr" << "Deezer ne permet pas cette action.";
    QTest::newRow("400 Deezer, English") << 400 << "deezer" << "en" << "Deezer doesn't allow this.";
    QTest::newRow("409 Apple Music")
        << 409 << "apple_music" << "fr" << "Relie à nouveau Apple Music depuis ton profil pour modifier tes playlists.";
    QTest::newRow("409 Spotify, English") << 409 << "spotify" << "en" << "Link Spotify again from your profile to edit playlists.";
    QTest::newRow("404") << 404 << "spotify" << "fr" << "Ça n'a pas marché, réessaie.";
    QTest::newRow("not an HTTP answer") << 0 << "spotify" << "en" << "That didn't work, try again.";
    QTest::newRow("no answer") << -1 << "deezer" << "fr" << "Ça n'a pas marché, réessaie.";
}

// Calls the static function directly with a made-up error, so no store and no request is involved.
void PlaylistStoreTest::failureText()
{
    QFETCH(int, status);
    QFETCH(QString, provider);
    QFETCH(QString, language);
    QFETCH(QString, text);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    // A negative status becomes a TransportError, as when the connection is refused. All others,
    // including 0, become an ApiFailure, so the row with 0 still takes the ApiFailure path but
    // must end in the generic text.
    const std::exception_ptr error = status < 0
        ? std::make_exception_ptr(TransportError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused")))
        : std::make_exception_ptr(ApiFailure(status, QStringLiteral("/api/playlists")));
    // The result of providerFromId() is dereferenced unchecked, so the provider column may only
    // hold ids it knows.
    QCOMPARE(PlaylistStore::failureText(*providerFromId(provider), error), text);
}

// Swaps in a hosted client over empty storage, so there is no session to send the edit with. The
// body can still be built because init() read the playlist beforehand.
void PlaylistStoreTest::noSessionGivesTheGenericText()
{
    setHostedClientForTesting(nullptr);
    auto client = std::make_unique<HostedClient>(f.standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                 std::make_shared<MemoryStorage>());
    setHostedClientForTesting(std::move(client));
    PlaylistStore store(nullptr, f.cacheFolder());
    QCOMPARE(shown(PlaylistFixture::wait(store.edit(MusicProvider::spotify, bodyFor(QStringLiteral("like"))))),
             QStringLiteral("Ça n'a pas marché, réessaie."));
    // The edit has to fail before anything reaches the backend, not through an answer from it.
    QVERIFY(f.edits().isEmpty());
}

// Two loads of the same provider that overlap must share one request, and both must finish.
void PlaylistStoreTest::loadRunsOnceAtATime()
{
    PlaylistStore store(nullptr, f.cacheFolder());
    // Nobody asked yet: loading, and nothing is editable.
    QVERIFY(store.isLoading(MusicProvider::spotify));
    QVERIFY(!store.isEditable(MusicProvider::spotify, m_playlistId));

    // The slow answer keeps the first load under way while the second one is started.
    f.standin.delay(QStringLiteral("backend"), "GET", "/api/playlists", 200, 1);
    QSignalSpy changed(&store, &PlaylistStore::listsChanged);
    auto first = store.load(MusicProvider::spotify);
    auto second = store.load(MusicProvider::spotify);
    QVERIFY(store.loading().contains(MusicProvider::spotify));
    // The second load is awaited first: it sent no request of its own, yet it has to complete as
    // well.
    PlaylistFixture::wait(std::move(second));
    PlaylistFixture::wait(std::move(first));

    QCOMPARE(f.requests("GET", "/api/playlists").size(), 1);
    QCOMPARE(f.requests("GET", "/api/playlists").first().target, QByteArray("/api/playlists?provider=spotify"));
    QVERIFY(!store.isLoading(MusicProvider::spotify));
    QVERIFY(store.isEditable(MusicProvider::spotify, m_playlistId));
    // The same id under another provider is not editable, so the guard goes by provider and id
    // together.
    QVERIFY(!store.isEditable(MusicProvider::deezer, m_playlistId));
    // Two callers, one fetch, one signal: the shared load announces its result once.
    QCOMPARE(changed.count(), 1);

    // A loaded list is not fetched again.
    PlaylistFixture::wait(store.load(MusicProvider::spotify));
    QCOMPARE(f.requests("GET", "/api/playlists").size(), 1);
}

// Separates two notions of loading. loading() holds the providers with a fetch under way, while
// isLoading() is true only as long as a provider has neither a list nor a failure to show.
void PlaylistStoreTest::failedLoadStaysFailedUntilARetrySucceeds()
{
    PlaylistStore store(nullptr, f.cacheFolder());
    f.failNext("GET", "/api/playlists", 500);
    PlaylistFixture::wait(store.load(MusicProvider::deezer));
    QVERIFY(store.loadFailed().contains(MusicProvider::deezer));
    // Before the first load isLoading() is true, as loadRunsOnceAtATime() shows. A failure ends
    // that state although there is still no list.
    QVERIFY(!store.isLoading(MusicProvider::deezer));
    QVERIFY(!store.lists().contains(MusicProvider::deezer));

    // During the retry the failure stands, so the views keep their retry block.
    f.standin.delay(QStringLiteral("backend"), "GET", "/api/playlists", 200, 1);
    auto retry = store.load(MusicProvider::deezer);
    QVERIFY(store.loading().contains(MusicProvider::deezer));
    QVERIFY(store.loadFailed().contains(MusicProvider::deezer));
    QVERIFY(!store.isLoading(MusicProvider::deezer));
    PlaylistFixture::wait(std::move(retry));
    QVERIFY(!store.loadFailed().contains(MusicProvider::deezer));
    QVERIFY(store.lists().contains(MusicProvider::deezer));
}

void PlaylistStoreTest::createAndDeleteReloadTheLists_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("create") << "create";
    QTest::newRow("delete") << "delete";
    QTest::newRow("rename changes nothing") << "rename";
}

// A create or delete changes which playlists exist, so the store fetches the provider's list again
// before it answers. A rename is answered without that fetch.
void PlaylistStoreTest::createAndDeleteReloadTheLists()
{
    QFETCH(QString, action);
    PlaylistStore store(nullptr, f.cacheFolder());
    PlaylistFixture::wait(store.load(MusicProvider::spotify));
    const QList<API::EditablePlaylist> before = store.lists().value(MusicProvider::spotify);
    // Drops the initial load from the record, so that the GET counted below can only be the
    // reload.
    f.standin.clearRequests();

    QCOMPARE(shown(PlaylistFixture::wait(store.edit(MusicProvider::spotify, bodyFor(action)))), nothing);

    // The edit answered only once the service's list was fetched again (or, for a rename, kept).
    const QList<API::EditablePlaylist> after = store.lists().value(MusicProvider::spotify);
    const bool reloads = action != QLatin1String("rename");
    QCOMPARE(f.requests("GET", "/api/playlists").size(), reloads ? 1 : 0);
    if (action == QLatin1String("create")) {
        QCOMPARE(after.size(), before.size() + 1);
        // The new playlist is expected at the front of the reloaded list.
        QCOMPARE(after.first().title, QStringLiteral("Été \"24\""));
    } else if (action == QLatin1String("delete")) {
        QCOMPARE(after.size(), before.size() - 1);
        QVERIFY(!store.isEditable(MusicProvider::spotify, m_playlistId));
    } else {
        QCOMPARE(after, before);   // the old title stays until the next reload
    }
}

// The edit's answer concerns the edit alone: the create went through, so no text is shown although
// the reload failed. The failure appears only in the list state, where the old list is gone and
// the provider counts as failed.
void PlaylistStoreTest::createAnswersAfterAFailedReload()
{
    PlaylistStore store(nullptr, f.cacheFolder());
    PlaylistFixture::wait(store.load(MusicProvider::spotify));
    // Set after the first load, so that it hits the reload that follows the create.
    f.failNext("GET", "/api/playlists", 500);
    QCOMPARE(shown(PlaylistFixture::wait(store.edit(MusicProvider::spotify, bodyFor(QStringLiteral("create"))))), nothing);
    QVERIFY(!store.lists().contains(MusicProvider::spotify));
    QVERIFY(store.loadFailed().contains(MusicProvider::spotify));
}

// Each row gives the list's length while the request is out and after the answer. A failed add
// goes from 2 to 3 and back to 2; with an equal track already there it stays at 2 throughout.
void PlaylistStoreTest::optimisticAdd_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("alreadyThere");
    QTest::addColumn<int>("shownWhileSending");
    QTest::addColumn<int>("shownAfter");

    // The playlist holds two tracks in these cases.
    QTest::newRow("success keeps the entry") << 200 << false << 3 << 3;
    QTest::newRow("failure takes it back") << 500 << false << 3 << 2;
    QTest::newRow("an equal track is not appended") << 200 << true << 2 << 2;
    // The rollback may only undo what this edit appended. Removing by id regardless would take out
    // the user's existing entry and leave 1.
    QTest::newRow("and a failure then removes nothing") << 400 << true << 2 << 2;
}

// Checks the list twice around one add: right after edit() returns, before its answer is awaited,
// and again once the answer is in.
void PlaylistStoreTest::optimisticAdd()
{
    QFETCH(int, status);
    QFETCH(bool, alreadyThere);
    QFETCH(int, shownWhileSending);
    QFETCH(int, shownAfter);

    PlaylistStore store(nullptr, f.cacheFolder());
    const QString key = playlistKey(m_playlistId);
    const QList<Track> two = m_playlist.mid(0, 2);
    store.setTracks(key, two);
    const Track added = alreadyThere ? two.last() : m_playlist.at(2);
    QJsonObject body = bodyFor(QStringLiteral("add"));
    // bodyFor() names the first track, so the id is replaced to make the request match the track
    // that is shown.
    body.insert(QStringLiteral("trackIds"), QJsonArray{added.serviceId()});
    f.standin.fault(QStringLiteral("backend"), "POST", "/api/playlists", status == 200 ? 0 : status, {}, 150, 1);
    // The refresh that follows a success comes after the checks.
    f.standin.delay(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 1000);

    auto edit = store.edit(MusicProvider::spotify, body, added);
    QCOMPARE(store.tracks().value(key).size(), shownWhileSending);
    if (!alreadyThere)
        QCOMPARE(store.tracks().value(key).last(), added);
    const std::optional<QString> text = PlaylistFixture::wait(std::move(edit));
    QCOMPARE(text.has_value(), status != 200);
    QCOMPARE(store.tracks().value(key).size(), shownAfter);
    // Whatever happens to the added entry, the two original tracks keep their places.
    QCOMPARE(store.tracks().value(key).mid(0, 2), two);
    f.standin.clearFaults();
}

// A rollback belongs to the list the add was applied to. If a reload has replaced that list in the
// meantime, the failure must not take a track out of the new one.
void PlaylistStoreTest::rollbackLeavesAReplacedListAlone()
{
    PlaylistStore store(nullptr, f.cacheFolder());
    const QString key = playlistKey(m_playlistId);
    store.setTracks(key, m_playlist.mid(0, 1));
    const Track added = m_playlist.at(1);
    QJsonObject body = bodyFor(QStringLiteral("add"));
    body.insert(QStringLiteral("trackIds"), QJsonArray{added.serviceId()});
    // The failing answer is held back so that the reload below can finish first.
    f.standin.fault(QStringLiteral("backend"), "POST", "/api/playlists", 500, {}, 400, 1);

    auto edit = store.edit(MusicProvider::spotify, body, added);
    QCOMPARE(trackIds(store.tracks().value(key)), trackIds(m_playlist.mid(0, 2)));
    // A reload lands while the add is still out: the backend's list holds the track too.
    QVERIFY(PlaylistFixture::wait(store.loadTracks(key)));
    QCOMPARE(store.tracks().value(key), m_playlist);

    QCOMPARE(shown(PlaylistFixture::wait(std::move(edit))), QStringLiteral("Ça n'a pas marché, réessaie."));
    // The full list survives, including the added track at index 1, which a rollback by id would
    // have removed.
    QCOMPARE(store.tracks().value(key), m_playlist);
}

// A list counts as known when it is in memory or has a cache file; either one is enough for a
// refresh after an add. Rename and like leave the tracks as they are, so they fetch nothing even
// when both are present.
void PlaylistStoreTest::successRefreshesOnlyKnownLists_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<int>("fetches");

    QTest::newRow("add, list in memory") << "add" << true << false << 1;
    QTest::newRow("add, cache file only") << "add" << false << true << 1;
    QTest::newRow("add, unknown list") << "add" << false << false << 0;
    QTest::newRow("remove, list in memory") << "remove" << true << false << 1;
    QTest::newRow("rename, list in memory") << "rename" << true << true << 0;
    QTest::newRow("like") << "like" << true << true << 0;
}

// Starts from a deliberately short list of one track. The backend's list is longer, so a refresh
// that ran can be told from one that did not.
void PlaylistStoreTest::successRefreshesOnlyKnownLists()
{
    QFETCH(QString, action);
    QFETCH(bool, inMemory);
    QFETCH(bool, cached);
    QFETCH(int, fetches);

    PlaylistStore store(nullptr, f.cacheFolder());
    const QString key = playlistKey(m_playlistId);
    if (inMemory)
        store.setTracks(key, m_playlist.mid(0, 1));
    if (cached) {
        TrackCache::write(f.cacheFolder(), *store.cacheFileURL(key), m_playlist.mid(0, 1));
        // The file has to be on disk before the edit, because in the row with only a cache file
        // nothing else makes the list known.
        TrackCache::waitForWrites();
    }
    QCOMPARE(shown(PlaylistFixture::wait(store.edit(MusicProvider::spotify, bodyFor(action), m_playlist.first()))), nothing);
    // The refresh runs on its own; the edit did not wait for it.
    QTRY_COMPARE(f.requests("GET", "/api/mobile/tracks").size(), fetches);
    if (fetches == 0) {
        // A comparison with 0 passes at once, before a stray refresh could have started. The pause
        // gives such a request time to show up before counting again.
        QTest::qWait(100);
        QCOMPARE(f.requests("GET", "/api/mobile/tracks").size(), 0);
    } else {
        // Compared with what the backend holds now, since the edit itself may have changed the
        // playlist. In the row with only a cache file this also shows that the refreshed list ends
        // up in memory.
        QTRY_COMPARE(store.tracks().value(key), f.tracksOf(key));
    }
}

// Loading the tracks through the store fills both places at once, memory and cache file, so the
// test can see the delete clear both.
void PlaylistStoreTest::deleteDropsTheListAndItsFile()
{
    PlaylistStore store(nullptr, f.cacheFolder());
    const QString key = playlistKey(m_playlistId);
    QVERIFY(PlaylistFixture::wait(store.loadTracks(key)));
    TrackCache::waitForWrites();
    const QString file = *store.cacheFileURL(key);
    QVERIFY(QFile::exists(file));

    QCOMPARE(shown(PlaylistFixture::wait(store.edit(MusicProvider::spotify, bodyFor(QStringLiteral("delete"))))), nothing);
    // The file is dealt with in the background, so its absence can only be checked after the
    // pending work is done.
    TrackCache::waitForWrites();
    QVERIFY(!store.tracks().contains(key));
    QVERIFY(!QFile::exists(file));
}

// The index matters only to insert, and removedAt only to remove; the other rows carry fillers.
// Add and insert differ when the key has no list: add leaves it that way, while insert creates
// one.
void PlaylistStoreTest::localOperations_data()
{
    QTest::addColumn<QStringList>("list");   // "-" for no list under the key
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("removedAt");      // -1: removeLocal answers nothing

    const QStringList abc{"spotify:a", "spotify:b", "spotify:c"};
    QTest::newRow("add appends") << abc << "add" << "spotify:d" << 0 << QStringList{"spotify:a", "spotify:b", "spotify:c", "spotify:d"} << -1;
    QTest::newRow("add of an equal track") << abc << "add" << "spotify:b" << 0 << abc << -1;
    QTest::newRow("add without a list") << QStringList{"-"} << "add" << "spotify:d" << 0 << QStringList{"-"} << -1;
    // With a, b, a the removal of a answers position 0 and leaves b, a, so the later duplicate
    // stays.
    QTest::newRow("remove takes the first occurrence")
        << QStringList{"spotify:a", "spotify:b", "spotify:a"} << "remove" << "spotify:a" << 0
        << QStringList{"spotify:b", "spotify:a"} << 0;
    QTest::newRow("remove of a missing track") << abc << "remove" << "spotify:z" << 0 << abc << -1;
    QTest::newRow("remove without a list") << QStringList{"-"} << "remove" << "spotify:a" << 0 << QStringList{"-"} << -1;
    QTest::newRow("insert in place") << abc << "insert" << "spotify:d" << 1 << QStringList{"spotify:a", "spotify:d", "spotify:b", "spotify:c"} << -1;
    // Index 9 in a list of three is brought down to the end rather than refused.
    QTest::newRow("insert beyond the end appends") << abc << "insert" << "spotify:d" << 9 << QStringList{"spotify:a", "spotify:b", "spotify:c", "spotify:d"} << -1;
    QTest::newRow("insert of an equal track") << abc << "insert" << "spotify:c" << 0 << abc << -1;
    QTest::newRow("insert makes the list") << QStringList{"-"} << "insert" << "spotify:d" << 4 << QStringList{"spotify:d"} << -1;
}

// Runs one operation on a store that has sent nothing, then compares the ids left under the key.
void PlaylistStoreTest::localOperations()
{
    QFETCH(QStringList, list);
    QFETCH(QString, operation);
    QFETCH(QString, id);
    QFETCH(int, index);
    QFETCH(QStringList, after);
    QFETCH(int, removedAt);

    PlaylistStore store(nullptr, f.cacheFolder());
    const QString key = QStringLiteral("spotify:playlist:p");
    // The "-" row leaves the key unset, which is not the same as setting an empty list.
    if (list != QStringList{"-"}) {
        QList<Track> tracks;
        for (const QString &trackId : list)
            tracks.append(PlayerHarness::track(trackId));
        store.setTracks(key, tracks);
    }
    if (operation == QLatin1String("add")) {
        store.addLocal(key, PlayerHarness::track(id));
    } else if (operation == QLatin1String("insert")) {
        store.insertLocal(key, PlayerHarness::track(id), index);
    } else {
        // A removal answers the track together with the position it had, or nothing if it was not
        // found. The latter is compared as -1.
        const auto removed = store.removeLocal(key, id);
        QCOMPARE(removed ? removed->second : -1, removedAt);
        if (removed)
            QCOMPARE(removed->first.id, id);
    }
    // A missing key is turned back into "-", so an operation that wrongly created an empty list
    // would fail here.
    QCOMPARE(store.tracks().contains(key) ? trackIds(store.tracks().value(key)) : QStringList{"-"}, after);
}

// Runs with a QCoreApplication: the network calls and timers need an event loop, but nothing here
// needs a display.
QTEST_GUILESS_MAIN(PlaylistStoreTest)
#include "tst_PlaylistStore.moc"
