// What the track and playlist menus do, against the stand-in: the local changes around each edit
// and their rollback, the undoable removal and delete (undo sends nothing, expiry sends one
// request, a refusal puts things back, a quit sends what is pending), renames, pins, stations,
// and which links may leave the application.

#include "common/PlaylistFixture.h"

#include "common/FakePlaybackEngine.h"
#include "common/TrackIds.h"

#include "account/Session.h"
#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "core/Defaults.h"
#include "playlists/PlaylistActions.h"
#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Matches by id alone, so a track listed twice counts as 2. The tests use it both to see a track
// gone (0) and to see it not doubled (1).
int countOf(const QList<Track> &tracks, const QString &id)
{
    return int(std::count_if(tracks.cbegin(), tracks.cend(), [&](const Track &t) { return t.id == id; }));
}

// The toasts' texts in the toaster's order. Comparing this whole list with a one-item list also
// proves that no other toast is up.
QStringList messages(const Toaster &toaster)
{
    QStringList list;
    for (const Toast &toast : toaster.toasts())
        list.append(toast.message);
    return list;
}

} // namespace

// The tests share one path: call an action, check the local change before any waiting, end the
// toast or wait for the result, then compare what f.edits() recorded and what the session, store
// and toaster hold. QtTest runs init() and cleanup() around every data row on this same object, so
// the members below are rebuilt per row while the fixture f stays.
class PlaylistActionsTest : public QObject
{
    Q_OBJECT

    PlaylistFixture f;
    // The actions object gets raw pointers to the five objects above it, so it is made last in
    // init() and must go first in cleanup().
    std::unique_ptr<Session> session;
    std::unique_ptr<PlaylistStore> store;
    std::unique_ptr<Toaster> toaster;
    std::unique_ptr<Router> router;
    std::unique_ptr<PlayerHarness> player;
    std::unique_ptr<PlaylistActions> actions;
    // Raised by the callback that init() hands to setSuccessSound(), so a test can tell a sounded
    // success (1) from silence (0).
    int sounds = 0;

    // A copy taken in init(). The tests change the session's card, not this one, so it serves as
    // the expected value when a rollback should bring the old card back.
    LibraryCard m_card;        // a Spotify playlist of the library that the user owns
    LibraryCard m_deezerCard;  // and a Deezer one
    QList<Track> m_tracks;     // its tracks on the backend

    // The playlist's source is also the key of its track list in the store.
    QString key() const { return m_card.source; }
    // -1 when the library holds no card equal to this one, which is how a deleted playlist is
    // recognised.
    int indexOfCard(const LibraryCard &card) const { return int(session->library().playlists.indexOf(card)); }
    std::optional<LibraryCard> cardTitled(const QString &title) const;

private slots:
    void init();
    void cleanup();

    void removal_data();
    void removal();
    void removalOfATrackNotShown();
    void quitSendsWhatIsPending();
    void quitWaitsOnlySoLong();

    void like_data();
    void like();
    void createPlaylist_data();
    void createPlaylist();

    void rename_data();
    void rename();
    void failedRenamePutsTheTitleBack();
    void deletePlaylist_data();
    void deletePlaylist();
    void pinRefusedBeyondSix();
    void stationWithoutRelatedTracks_data();
    void stationWithoutRelatedTracks();

    void albumCard_data();
    void albumCard();
    void webLinks_data();
    void webLinks();
};

// Returns the first match. Titles need not be unique, so a caller that means one particular
// playlist has to compare itemId too.
std::optional<LibraryCard> PlaylistActionsTest::cardTitled(const QString &title) const
{
    for (const LibraryCard &card : session->library().playlists) {
        if (card.title == title)
            return card;
    }
    return std::nullopt;
}

// Signs in a new user, loads the library, picks the two owned playlists and then builds the
// objects under test. The order matters: the cards come from the loaded session, and the actions
// need the other objects to exist.
void PlaylistActionsTest::init()
{
    QVERIFY(f.newUser());
    // Set before the session and the toaster are made, because the tests compare the French texts.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    session = std::make_unique<Session>();
    PlaylistFixture::wait(session->reload());
    QStringList owned;
    // Ids of both services go into one list; the provider is checked per card further down.
    for (const QJsonObject &playlist : f.ownedPlaylists(QStringLiteral("spotify")))
        owned.append(playlist.value(QStringLiteral("id")).toString());
    for (const QJsonObject &playlist : f.ownedPlaylists(QStringLiteral("deezer")))
        owned.append(playlist.value(QStringLiteral("id")).toString());
    // The members outlive a data row. Without this reset the isEmpty() tests below would keep the
    // previous user's cards.
    m_card = m_deezerCard = LibraryCard();
    for (const LibraryCard &card : session->library().playlists) {
        if (!owned.contains(card.itemId))
            continue;
        // An empty source means that none was found yet, so the first owned card in library order
        // wins.
        if (card.provider == MusicProvider::spotify && m_card.source.isEmpty())
            m_card = card;
        if (card.provider == MusicProvider::deezer && m_deezerCard.source.isEmpty())
            m_deezerCard = card;
    }
    QVERIFY(!m_card.source.isEmpty());
    QVERIFY(!m_deezerCard.source.isEmpty());
    // The card must not be the first one: a rollback that put it back at the front would then pass
    // for one that restored its place.
    QVERIFY(indexOfCard(m_card) > 0);
    // Read through the fixture rather than the store, which starts without this list; tests that
    // need it shown call setTracks() themselves.
    m_tracks = f.tracksOf(m_card.source);
    // The tests take tracks at indexes 0, 1 and 2.
    QVERIFY(m_tracks.size() >= 3);

    store = std::make_unique<PlaylistStore>(nullptr, f.cacheFolder());
    toaster = std::make_unique<Toaster>();
    router = std::make_unique<Router>();
    player = std::make_unique<PlayerHarness>();
    // Comes before the constructor call below, which reads player->player.
    player->create();
    actions = std::make_unique<PlaylistActions>(session.get(), player->player.get(), router.get(), store.get(),
                                                toaster.get());
    sounds = 0;
    actions->setSuccessSound([this] { ++sounds; });
    // Comes last, so that requests made by the setup itself are not counted among a test's edits.
    f.standin.clearRequests();
}

// Takes the objects down in the reverse order of init(), the holder of the raw pointers first.
void PlaylistActionsTest::cleanup()
{
    actions.reset();
    player.reset();
    router.reset();
    toaster.reset();
    store.reset();
    session.reset();
    // Waits once the store is gone, so that no cache write of this test is still running when the
    // next init() starts.
    TrackCache::waitForWrites();
    Defaults::standard().remove(QStringLiteral("language"));
}

// One row per way the toast can end. "edits" is the number of requests expected by then, and
// "putBack" whether the local list must equal the original again.
void PlaylistActionsTest::removal_data()
{
    QTest::addColumn<QString>("ending");   // how the toast ends: "undo", "expiry" or "refused"
    QTest::addColumn<int>("edits");
    QTest::addColumn<bool>("putBack");
    QTest::addColumn<QString>("toastAfter");

    QTest::newRow("undo sends nothing") << "undo" << 0 << true << "";
    QTest::newRow("expiry sends one removal") << "expiry" << 1 << false << "";
    QTest::newRow("a refusal puts the track back")
        << "refused" << 1 << true << "Spotify ne permet pas cette action.";
}

// Runs the common first half, the local removal and its toast, then ends the toast as the row says
// and checks the request, the messages and the final list.
void PlaylistActionsTest::removal()
{
    QFETCH(QString, ending);
    QFETCH(int, edits);
    QFETCH(bool, putBack);
    QFETCH(QString, toastAfter);

    // The list is put in the store by hand, so that there is something shown for the removal to
    // change.
    store->setTracks(key(), m_tracks);
    // Taken from inside the list, with at least one track on either side. Putting it back at the
    // start or the end would fail the order check below.
    const Track removed = m_tracks.at(1);
    // The returned id is the toast's own, and the handle that undo() and expire() take.
    const QUuid id = actions->removeFromPlaylist(removed, m_card.itemId);

    // Gone at once, with the sound and the undoable toast; nothing sent yet.
    QCOMPARE(countOf(store->tracks().value(key()), removed.id), 0);
    QCOMPARE(sounds, 1);
    QCOMPARE(toaster->count(), 1);
    const Toast toast = toaster->toasts().first();
    QCOMPARE(toast.id, id);
    QCOMPARE(toast.message, QStringLiteral("« %1 » retiré de la playlist").arg(removed.title));
    QCOMPARE(toast.symbol, QStringLiteral("minus.circle.fill"));
    QVERIFY(toast.undoable);
    QCOMPARE(toast.duration, 5.0);
    QVERIFY(f.edits().isEmpty());

    // Armed only now, after the check that nothing was sent, so that it meets the request the
    // expiry causes.
    if (ending == QLatin1String("refused"))
        f.failNext("POST", "/api/playlists", 400);
    // The countdown's end is what expire() stands for.
    if (ending == QLatin1String("undo"))
        toaster->undo(id);
    else
        toaster->expire(id);

    QTRY_COMPARE(f.edits().size(), edits);
    if (edits) {
        // The request carries serviceId(), not the track's full id; the service is named apart in
        // "provider".
        const QJsonObject expected{{"action", "remove"}, {"playlistId", m_card.itemId},
                                   {"trackIds", QJsonArray{removed.serviceId()}}, {"provider", "spotify"}};
        QCOMPARE(f.edits().first().json().object(), expected);
    } else {
        // With 0 expected, the wait above succeeds at its first look. This pause gives a request
        // sent by mistake the time to arrive.
        QTest::qWait(100);
        QVERIFY(f.edits().isEmpty());
    }
    if (!toastAfter.isEmpty()) {
        // The whole list is compared, so the removal's toast must have gone and the failure's be
        // the one left.
        QTRY_COMPARE(messages(*toaster), QStringList{toastAfter});
        QCOMPARE(toaster->toasts().first().symbol, QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(toaster->toasts().first().duration, 4.0);
    }
    if (putBack) {
        // Compares ids in order, so the track has to return to its old place, not merely to the
        // list.
        QTRY_COMPARE(trackIds(store->tracks().value(key())), trackIds(m_tracks));
    } else {
        // The backend's list without the track replaces the local one.
        QTRY_COMPARE(countOf(store->tracks().value(key()), removed.id), 0);
        // The check above can pass on the local removal alone. This one waits until the store
        // agrees with the backend, reading both sides again at every try.
        QTRY_COMPARE(trackIds(store->tracks().value(key())), trackIds(f.tracksOf(key())));
    }
}

// Without setTracks() the store has no list for this playlist. Undoing must not create one, and an
// expiry must still send the removal.
void PlaylistActionsTest::removalOfATrackNotShown()
{
    const Track track = m_tracks.first();
    const QUuid id = actions->removeFromPlaylist(track, m_card.itemId);
    QCOMPARE(toaster->count(), 1);
    toaster->undo(id);
    QVERIFY(!store->tracks().contains(key()));

    // The same track again, now under a second toast with its own id, since the first was undone.
    const QUuid second = actions->removeFromPlaylist(track, m_card.itemId);
    toaster->expire(second);
    QTRY_COMPARE(f.edits().size(), 1);
}

// Three edits are outstanding in different states when the application quits: a removal whose
// toast is up, a removal already expired and a playlist delete.
void PlaylistActionsTest::quitSendsWhatIsPending()
{
    store->setTracks(key(), m_tracks);
    // One toast still up, one that expired just before the quit (its commit not started yet).
    actions->removeFromPlaylist(m_tracks.at(0), m_card.itemId);
    const QUuid expired = actions->removeFromPlaylist(m_tracks.at(1), m_card.itemId);
    actions->deletePlaylist(m_deezerCard);
    toaster->expire(expired);
    QVERIFY(f.edits().isEmpty());

    // Queued for the loop started on the next line, as quit() does nothing while no event loop
    // runs.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();

    // The quit returned only once all three had been answered, each with success.
    QCOMPARE(messages(*toaster), QStringList());
    QCOMPARE(toaster->runningCommits(), 0);
    QStringList sent;
    for (const RecordedRequest &request : f.edits())
        sent.append(request.json().object().value(QStringLiteral("action")).toString());
    // Sorted because the order in which the three arrive is not part of what is checked.
    sent.sort();
    QCOMPARE(sent, (QStringList{"delete", "remove", "remove"}));
}

// The backend holds its answer for 3000 ms while commitPending() may wait 200 ms. Returning in
// under 2000 ms leaves room for a slow machine, yet shows that the answer was not waited for.
void PlaylistActionsTest::quitWaitsOnlySoLong()
{
    f.standin.delay(QStringLiteral("backend"), "POST", "/api/playlists", 3000, 1);
    actions->removeFromPlaylist(m_tracks.first(), m_card.itemId);
    QElapsedTimer clock;
    clock.start();
    toaster->commitPending(std::chrono::milliseconds(200));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(toaster->count(), 0);
    // Giving up the wait does not drop the edit: the request still reaches the backend.
    QTRY_COMPARE(f.edits().size(), 1);
}

// "text" is what like() hands back, empty on success. The last row fails for a track that was
// saved already, where the rollback must not take away the earlier save.
void PlaylistActionsTest::like_data()
{
    QTest::addColumn<bool>("savedBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("savedAfter");

    QTest::newRow("like") << false << 200 << "" << true;
    QTest::newRow("failed like takes it out again") << false << 500 << "Ça n'a pas marché, réessaie." << false;
    QTest::newRow("saved before stays saved") << true << 400 << "Spotify ne permet pas cette action." << true;
}

void PlaylistActionsTest::like()
{
    QFETCH(bool, savedBefore);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(bool, savedAfter);

    const Track track = m_tracks.at(2);
    // Gives a known start whatever the new user's library holds; the track is then added again for
    // the row that wants it saved.
    session->removeSavedTrack(track.id);
    if (savedBefore)
        session->addSavedTrack(track);
    if (status != 200)
        f.failNext("POST", "/api/playlists", status);

    auto like = actions->like(track);
    // Checked before the answer is awaited: the track is at the head at once and present a single
    // time, even when it was saved before.
    QCOMPARE(session->library().savedTracks.first().id, track.id);
    QCOMPARE(countOf(session->library().savedTracks, track.id), 1);
    // A result without a value counts as an empty text, that is, success.
    QCOMPARE(PlaylistFixture::wait(std::move(like)).value_or(QString()), text);
    QCOMPARE(countOf(session->library().savedTracks, track.id), savedAfter ? 1 : 0);
    const QJsonObject expected{{"action", "like"}, {"trackIds", QJsonArray{track.serviceId()}}, {"provider", "spotify"}};
    QCOMPARE(f.edits().size(), 1);
    QCOMPARE(f.edits().first().json().object(), expected);
    // A like is silent, and its failure goes back to the caller as text instead of showing as a
    // toast.
    QCOMPARE(sounds, 0);
    QCOMPARE(toaster->count(), 0);
}

// The name is trimmed before it is sent: " \tRoad trip  " goes out as "Road trip", and " \t "
// trims to nothing, so no request is made.
void PlaylistActionsTest::createPlaylist_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("sentName");   // "": nothing sent
    QTest::addColumn<QString>("text");

    QTest::newRow("created") << " \tRoad trip  " << 200 << "Road trip" << "";
    QTest::newRow("refused") << "Road trip" << 409
                             << "Road trip" << "Relie à nouveau Spotify depuis ton profil pour modifier tes playlists.";
    QTest::newRow("blank name") << " \t " << 200 << "" << "";
}

void PlaylistActionsTest::createPlaylist()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QString, sentName);
    QFETCH(QString, text);

    // A copy, given a cover of its own so that the pending card's artwork can be compared with a
    // known value.
    Track track = m_tracks.first();
    track.cover = QStringLiteral("https://img.example/cover.jpg");
    // Kept to prove that a refused or blank create leaves the same cards in the same order.
    const QList<LibraryCard> before = session->library().playlists;
    if (status != 200)
        f.failNext("POST", "/api/playlists", status);

    auto create = actions->createPlaylist(track, typed);
    if (sentName.isEmpty()) {
        QCOMPARE(PlaylistFixture::wait(std::move(create)), std::nullopt);
        QCOMPARE(session->library().playlists, before);
        QVERIFY(f.edits().isEmpty());
        return;
    }
    // The pending playlist shows first at once, holding the track.
    const LibraryCard pending = session->library().playlists.first();
    // The prefix marks a card that exists only locally, and is what tells it from the real
    // playlist checked further down.
    QVERIFY(pending.itemId.startsWith(QStringLiteral("pending-")));
    QCOMPARE(pending.title, sentName);
    QCOMPARE(pending.trackCount, std::optional<qint64>(1));
    QCOMPARE(pending.artworkUrl, track.cover);
    // The pending card's source already works as a key in the store, so its page has a track to
    // show before the backend answers.
    QCOMPARE(store->tracks().value(pending.source), QList<Track>{track});

    QCOMPARE(PlaylistFixture::wait(std::move(create)).value_or(QString()), text);
    const QJsonObject expected{{"action", "create"}, {"name", sentName}, {"trackIds", QJsonArray{track.serviceId()}},
                               {"provider", "spotify"}};
    QCOMPARE(f.edits().size(), 1);
    QCOMPARE(f.edits().first().json().object(), expected);
    // Holds for both outcomes: the pending card is either replaced or taken back.
    QVERIFY(!session->library().playlists.contains(pending));
    if (text.isEmpty()) {
        // The library was rebuilt from the hosted rows: the real playlist replaces the pending one.
        const std::optional<LibraryCard> created = cardTitled(sentName);
        QVERIFY(created);
        QVERIFY(!created->itemId.startsWith(QStringLiteral("pending-")));
    } else {
        QCOMPARE(session->library().playlists, before);
    }
}

// "=" stands for the card's current title, which is not known until init() has run; rename() puts
// it in. The rows show what trimming covers: tabs, spaces, the no-break space U+00A0 and the em
// space U+2003 go from the ends, while line breaks and inner spaces stay.
void PlaylistActionsTest::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");   // "": nothing sent, nothing shown

    QTest::newRow("tabs and spaces go") << "\t Road trip  " << "Road trip";
    QTest::newRow("no-break spaces go, inner spaces stay") << QStringLiteral("\u00A0Road  trip\u2003") << "Road  trip";
    QTest::newRow("line breaks stay") << "\nRoad trip\n" << "\nRoad trip\n";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << " \t \u00A0" << "";
    QTest::newRow("same title") << "=" << "";
    QTest::newRow("same title once trimmed") << "= " << "";
}

void PlaylistActionsTest::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    typed.replace(QLatin1Char('='), m_card.title);
    // Taken before the rename, since the card at this place changes its title below.
    const int index = indexOfCard(m_card);

    auto rename = actions->rename(m_card, typed);
    if (sent.isEmpty()) {
        // A rename with nothing to do still finishes, so waiting for it returns.
        PlaylistFixture::wait(std::move(rename));
        QVERIFY(f.edits().isEmpty());
        QCOMPARE(toaster->count(), 0);
        QCOMPARE(session->library().playlists.at(index), m_card);
        return;
    }
    // The new title shows before the request is answered.
    QCOMPARE(session->library().playlists.at(index).title, sent);
    PlaylistFixture::wait(std::move(rename));

    const QJsonObject expected{{"action", "rename"}, {"name", sent}, {"playlistId", m_card.itemId}, {"provider", "spotify"}};
    QCOMPARE(f.edits().size(), 1);
    QCOMPARE(f.edits().first().json().object(), expected);
    // The success shows after the library was reloaded from the hosted rows (the stand-in's
    // backend trims line breaks as well).
    QVERIFY(cardTitled(sent.trimmed()));
    QCOMPARE(messages(*toaster), QStringList{"Playlist renommée"});
    QCOMPARE(toaster->toasts().first().symbol, QStringLiteral("pencil.circle.fill"));
    QCOMPARE(toaster->toasts().first().duration, 3.0);
    QCOMPARE(sounds, 1);
}

// The card must equal the old one at the same index, and the failure makes no success sound.
void PlaylistActionsTest::failedRenamePutsTheTitleBack()
{
    const int index = indexOfCard(m_card);
    f.failNext("POST", "/api/playlists", 500);
    PlaylistFixture::wait(actions->rename(m_card, QStringLiteral("Autre")));
    QCOMPARE(session->library().playlists.at(index), m_card);
    QCOMPARE(messages(*toaster), QStringList{"Ça n'a pas marché, réessaie."});
    QCOMPARE(toaster->toasts().first().duration, 4.0);
    QCOMPARE(sounds, 0);
}

void PlaylistActionsTest::deletePlaylist_data()
{
    QTest::addColumn<bool>("onItsPage");
    QTest::addColumn<QString>("ending");   // "undo", "expiry" or "refused"
    QTest::addColumn<bool>("cardBack");

    QTest::newRow("undo from its page") << true << "undo" << true;
    QTest::newRow("expiry") << false << "expiry" << false;
    QTest::newRow("refused from its page") << true << "refused" << true;
}

// The history is the playlists page, then the playlist's own page if "onItsPage". Deleting must
// end on the playlists page in both cases, by leaving the page or by staying put.
void PlaylistActionsTest::deletePlaylist()
{
    QFETCH(bool, onItsPage);
    QFETCH(QString, ending);
    QFETCH(bool, cardBack);

    const int index = indexOfCard(m_card);
    const Route playlists = Route::page(Route::Playlists);
    router->navigate(playlists);
    if (onItsPage)
        router->navigate(Route::collection(m_card));

    const QUuid id = actions->deletePlaylist(m_card);
    QCOMPARE(indexOfCard(m_card), -1);
    QCOMPARE(router->route(), playlists);
    QCOMPARE(sounds, 1);
    QCOMPARE(messages(*toaster), QStringList{QStringLiteral("« %1 » supprimée").arg(m_card.title)});
    QCOMPARE(toaster->toasts().first().symbol, QStringLiteral("trash.fill"));
    QVERIFY(toaster->toasts().first().undoable);
    QVERIFY(f.edits().isEmpty());

    if (ending == QLatin1String("refused"))
        f.failNext("POST", "/api/playlists", 400);
    // Made after the local removal, so that changes signalled by it are not counted as the reload.
    QSignalSpy reloaded(session.get(), &Session::libraryChanged);
    if (ending == QLatin1String("undo"))
        toaster->undo(id);
    else
        toaster->expire(id);

    if (ending == QLatin1String("undo")) {
        QTest::qWait(100);
        QVERIFY(f.edits().isEmpty());
    } else {
        QTRY_COMPARE(f.edits().size(), 1);
        const QJsonObject expected{{"action", "delete"}, {"playlistId", m_card.itemId}, {"provider", "spotify"}};
        QCOMPARE(f.edits().first().json().object(), expected);
    }
    if (cardBack) {
        // The card returns to its old index, which init() made sure is not 0.
        QTRY_COMPARE(indexOfCard(m_card), index);
    } else {
        // A success reloads the library from the hosted rows, which no longer hold the playlist.
        QTRY_VERIFY(reloaded.count() > 0);
        // Another playlist may bear the same title, so the id decides.
        QVERIFY(!cardTitled(m_card.title) || cardTitled(m_card.title)->itemId != m_card.itemId);
    }
    if (ending == QLatin1String("refused"))
        QTRY_COMPARE(messages(*toaster), QStringList{"Spotify ne permet pas cette action."});
    // The page left is not shown again.
    QCOMPARE(router->route(), playlists);
}

// Fills the pins to Session::maxPins with rows written straight to the table; their sources need
// not belong to playlists in the library. The expected message says six in words, so changing the
// limit affects it too.
void PlaylistActionsTest::pinRefusedBeyondSix()
{
    QJsonArray rows;
    QStringList six;
    for (int i = 0; i < Session::maxPins; ++i) {
        const QString source = QStringLiteral("deezer:playlist:pin%1").arg(i);
        six.append(source);
        rows.append(QJsonObject{{"user_id", f.user.id}, {"source", source}});
    }
    f.standin.insertRows(QStringLiteral("pinned_playlists"), rows);
    // The session learns of the inserted pins only by loading again.
    PlaylistFixture::wait(session->reload());
    QCOMPARE(session->pinned(), six);

    PlaylistFixture::wait(actions->togglePin(m_card));
    QCOMPARE(session->pinned(), six);
    QCOMPARE(messages(*toaster), QStringList{"Six playlists épinglées au maximum"});
    QCOMPARE(toaster->toasts().first().duration, 4.0);

    // A card with nothing but its source is enough to unpin, as the pin is found by that.
    LibraryCard pinned;
    pinned.source = six.first();
    PlaylistFixture::wait(actions->togglePin(pinned));
    // The first pin goes and pin1 to pin5 keep their order. The one toast counted below is still
    // the refusal's, so unpinning adds none.
    QCOMPARE(session->pinned(), six.mid(1));
    QCOMPARE(toaster->count(), 1);
}

void PlaylistActionsTest::stationWithoutRelatedTracks_data()
{
    QTest::addColumn<bool>("found");
    QTest::newRow("related tracks found") << true;
    QTest::newRow("nothing related") << false;
}

// The station becomes the player's source in both rows; finding nothing related only adds the
// message. Without "found", similarAnswer stays as the new harness has it.
void PlaylistActionsTest::stationWithoutRelatedTracks()
{
    QFETCH(bool, found);
    if (found)
        player->similarAnswer = PlayerHarness::tracks(3, QStringLiteral("spotify"));
    PlaylistFixture::wait(actions->startStation(m_tracks.first()));
    QCOMPARE(player->player->source(), std::optional<QString>(QStringLiteral("station:") + m_tracks.first().id));
    QCOMPARE(messages(*toaster), found ? QStringList() : QStringList{"Aucun titre proche trouvé"});
}

// The source joins the service in the track's id with the album id: "deezer:3135556" and "302127"
// give "deezer:album:302127". An empty album id, an unknown service or an id without a colon gives
// no card.
void PlaylistActionsTest::albumCard_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("albumId");
    QTest::addColumn<QString>("source");   // "": no album page

    QTest::newRow("Deezer") << "deezer:3135556" << "302127" << "deezer:album:302127";
    QTest::newRow("no album id") << "deezer:3135556" << "" << "";
    QTest::newRow("no service") << "tidal:1" << "a1" << "";
    QTest::newRow("no colon") << "spotify" << "a1" << "";
}

void PlaylistActionsTest::albumCard()
{
    QFETCH(QString, id);
    QFETCH(QString, albumId);
    QFETCH(QString, source);
    Track track = m_tracks.first();
    track.id = id;
    track.albumId = albumId;
    const std::optional<LibraryCard> card = PlaylistActions::albumCard(track);
    QCOMPARE(card ? card->source : QString(), source);
    if (card) {
        QCOMPARE(card->itemId, albumId);
        QCOMPARE(card->title, track.album);
        QCOMPARE(card->subtitle, track.artist);
        QCOMPARE(card->artworkUrl, track.cover);
        // A track does not tell how many its album has, so the count stays unset rather than 0.
        QCOMPARE(card->trackCount, std::nullopt);
    }
}

void PlaylistActionsTest::webLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("leaves");

    QTest::newRow("https") << "https://open.spotify.com/track/1" << true;
    QTest::newRow("http") << "http://127.0.0.1:8000/x" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://www.deezer.com/track/1" << true;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("custom scheme") << "pova://linked?status=confirm" << false;
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("empty") << "" << false;
}

void PlaylistActionsTest::webLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, leaves);
    // StrictMode makes QUrl reject a malformed link instead of mending it first.
    QCOMPARE(PlaylistActions::isWebLink(QUrl(link, QUrl::StrictMode)), leaves);
}

// Creates a QCoreApplication without starting its event loop, so the quit test can run and end
// that loop itself.
QTEST_GUILESS_MAIN(PlaylistActionsTest)
#include "tst_PlaylistActions.moc"
