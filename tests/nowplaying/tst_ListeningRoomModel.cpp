// The listening room's side of the page protocol on the real Player (fake engines): what the page
// is told, and what the page's commands do to what plays.
#include "common/FakePlaybackEngine.h"
#include "core/Defaults.h"
#include "nowplaying/ListeningRoomModel.h"
#include "nowplaying/RoomState.h"
#include "playback/Player.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The subtitle is derived from the title ("Un" gives "Un — sub"), so a test can tell whether the
// two were swapped. Without `artwork` the card has no address at all, which differs from an empty
// one.
LibraryCard card(const QString &source, const QString &title, std::optional<QString> artwork = std::nullopt)
{
    LibraryCard c;
    c.source = source;
    c.title = title;
    c.subtitle = title + QStringLiteral(" — sub");
    c.artworkUrl = std::move(artwork);
    return c;
}

// `count` copies of one emoji made of several code points (a family: 11 UTF-16 units).
QString emoji(int count)
{
    return QString(QStringLiteral("👨‍👩‍👧‍👦")).repeated(count);
}

} // namespace

class ListeningRoomModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void playableSources_data();
    void playableSources();
    void stateOfThePlayer_data();
    void stateOfThePlayer();
    void shelfFollowsTheLibrary();
    void settingsAsStored();
    void changesAreAnnounced();

    void nextChangesWhatPlays();
    void previousAndToggle();
    void playStartsACollection();
    void playOfTheSourceThatPlaysPausesAndResumes();
    void ignoredMessages_data();
    void ignoredMessages();
    void commandsWithNothingCurrentReachThePlayer();

private:
    std::unique_ptr<PlayerHarness> m_h;
    std::unique_ptr<ListeningRoomModel> m_room;
};

void ListeningRoomModelTest::init()
{
    // The settings are stored outside the model and would carry over from one test to the next;
    // `settingsAsStored` relies on both being absent at first.
    Defaults::standard().remove(QStringLiteral("vinyl"));
    Defaults::standard().remove(QStringLiteral("reduceMotion"));
    m_h = std::make_unique<PlayerHarness>();
    // The one collection the fake backend is given to answer with; the tests that send `play:`
    // commands use it.
    m_h->backendLists.insert(QStringLiteral("deezer:playlist:p1"), PlayerHarness::tracks(3, QStringLiteral("deezer")));
    m_h->create();
    m_room = std::make_unique<ListeningRoomModel>();
    m_room->setPlayer(m_h->player.get());
}

void ListeningRoomModelTest::cleanup()
{
    // The model goes first, because it was handed a plain pointer to the harness's player.
    m_room.reset();
    m_h.reset();
}

void ListeningRoomModelTest::playableSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("playable");
    QTest::newRow("a Spotify album") << "spotify:album:1" << true;
    // The first two colons separate provider, kind and id; a later one belongs to the id.
    QTest::newRow("an Apple Music playlist with colons in its id") << "apple_music:playlist:p.x:y" << true;
    // An id may have at most 199 characters; this row and the next sit on either side of that
    // limit.
    QTest::newRow("a Deezer playlist, 199 characters") << "deezer:playlist:" + QString(199, u'a') << true;
    QTest::newRow("a Deezer playlist, 200 characters") << "deezer:playlist:" + QString(200, u'a') << false;
    // 150 of these emoji are 1,650 UTF-16 units, far over the limit if units were counted. The row
    // passes because a character is what a reader sees as one.
    QTest::newRow("150 emoji count as 150") << "spotify:album:" + emoji(150) << true;
    QTest::newRow("200 emoji count as 200") << "spotify:album:" + emoji(200) << false;
    // Each letter is an "e" with a combining accent: 398 units, yet 199 characters.
    QTest::newRow("accented letters, decomposed") << "spotify:album:" + QString(QStringLiteral("e\u0301")).repeated(199) << true;
    QTest::newRow("an empty id") << "spotify:album:" << false;
    QTest::newRow("two pieces") << "spotify:album" << false;
    QTest::newRow("a provider in capitals") << "Spotify:album:1" << false;
    QTest::newRow("an unknown provider") << "tidal:album:1" << false;
    QTest::newRow("a track") << "spotify:track:1" << false;
    QTest::newRow("a kind in capitals") << "spotify:Album:1" << false;
    QTest::newRow("nothing") << "" << false;
}

void ListeningRoomModelTest::playableSources()
{
    QFETCH(QString, source);
    QFETCH(bool, playable);
    QCOMPARE(ListeningRoomModel::isPlayableSource(source), playable);
}

void ListeningRoomModelTest::stateOfThePlayer_data()
{
    QTest::addColumn<bool>("withTrack");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("progress");
    QTest::newRow("nothing current") << false << 200.0 << 0.0 << 0.0;
    // Progress is the share of the track that has been played: 50 / 200 = 0.25.
    QTest::newRow("a quarter in") << true << 200.0 << 50.0 << 0.25;
    // A duration of 0 must give 0, not the result of a division by zero.
    QTest::newRow("no duration") << true << 0.0 << 0.0 << 0.0;
    QTest::newRow("at the end") << true << 200.0 << 200.0 << 1.0;
}

void ListeningRoomModelTest::stateOfThePlayer()
{
    QFETCH(bool, withTrack);
    QFETCH(double, duration);
    QFETCH(double, position);
    QFETCH(double, progress);
    // The first star opens the unique_ptr, the second is the harness's own operator, which answers
    // its player.
    Player &player = **m_h;
    if (withTrack) {
        QList<Track> tracks{PlayerHarness::track(QStringLiteral("spotify:a"), duration)};
        tracks.first().cover = QStringLiteral("https://img.test/a.jpg");
        player.play(QStringLiteral("spotify:album:x"), tracks, 0, false);
        player.seek(position);
    }
    const RoomState state = m_room->state();
    QCOMPARE(state.progress, progress);
    QCOMPARE(state.disabled, !withTrack);
    QCOMPARE(state.playing, player.isPlaying());
    // Playing and disabled are opposites in these rows: a track that was started plays, and with
    // none the page's controls are off.
    QCOMPARE(state.playing, withTrack);
    QCOMPARE(state.cover, withTrack ? std::optional<QString>(QStringLiteral("https://img.test/a.jpg")) : std::nullopt);
    QVERIFY(state.shelf.albums.isEmpty() && state.shelf.playlists.isEmpty());
}

void ListeningRoomModelTest::shelfFollowsTheLibrary()
{
    Library library;
    library.recentAlbums = {card("spotify:album:1", "Un", QStringLiteral("https://img.test/1.jpg")),
                            card("deezer:album:2", "Deux")};
    library.playlists = {card("apple_music:playlist:3", "Trois")};
    // Saved tracks are filled in as well, to show that they do not turn up among the shelf's
    // albums or playlists.
    library.savedTracks = {PlayerHarness::track(QStringLiteral("spotify:s"))};
    // Built directly from a library made here, because the model under test has been given no
    // session to take one from.
    const RoomState state = RoomState::build(m_h->player.get(), library, QStringLiteral("classic"), false);
    QCOMPARE(state.shelf.albums.size(), 2);
    QCOMPARE(state.shelf.albums.at(0),
             (RoomShelfItem{"spotify:album:1", "Un", "Un — sub", QStringLiteral("https://img.test/1.jpg")}));
    // A card without artwork stays without it, instead of getting an empty address.
    QCOMPARE(state.shelf.albums.at(1), (RoomShelfItem{"deezer:album:2", "Deux", "Deux — sub", std::nullopt}));
    QCOMPARE(state.shelf.playlists, QList<RoomShelfItem>({{"apple_music:playlist:3", "Trois", "Trois — sub", std::nullopt}}));
}

void ListeningRoomModelTest::settingsAsStored()
{
    QCOMPARE(m_room->state().vinyl, QStringLiteral("classic"));
    QCOMPARE(m_room->state().reduced, false);
    // The name is no known style, and the state must still carry it: what is stored goes to the
    // page as it is.
    Defaults::standard().setValue(QStringLiteral("vinyl"), QStringLiteral("not-a-style"));
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), true);
    QCOMPARE(m_room->state().vinyl, QStringLiteral("not-a-style"));
    QCOMPARE(m_room->state().reduced, true);
}

void ListeningRoomModelTest::changesAreAnnounced()
{
    QSignalSpy spy(m_room.get(), &ListeningRoomModel::stateChanged);
    m_h->player->play(QStringLiteral("spotify:album:x"), PlayerHarness::tracks(2), 0, false);
    // Starting a track changes several things at once, so the number of signals is left open here.
    QVERIFY(spy.size() > 0);
    spy.clear();
    m_h->player->seek(30);
    QVERIFY(spy.size() > 0);   // the position moved
    spy.clear();
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), true);
    // One changed setting gives exactly one signal. The next setting is no part of the room's
    // state and must add none, so the count stays at 1.
    QCOMPARE(spy.size(), 1);
    Defaults::standard().setValue(QStringLiteral("autoSkip"), false);
    QCOMPARE(spy.size(), 1);
}

void ListeningRoomModelTest::nextChangesWhatPlays()
{
    Player &player = **m_h;
    player.play(QStringLiteral("spotify:album:x"), PlayerHarness::tracks(3), 0, false);
    QCOMPARE(player.current()->id, QStringLiteral("spotify:t0"));
    m_room->handleAction(QStringLiteral("next"));
    QTRY_COMPARE(player.current()->id, QStringLiteral("spotify:t1"));
    // The new track is loaded from its start, not only made current.
    QTRY_COMPARE(m_h->spotify->callsStartingWith(QStringLiteral("play:")), QStringList({"play:t0@0", "play:t1@0"}));
    QVERIFY(player.isPlaying());
}

void ListeningRoomModelTest::previousAndToggle()
{
    Player &player = **m_h;
    // Starts at the second track, so that there is one to go back to.
    player.play(QStringLiteral("spotify:album:x"), PlayerHarness::tracks(3), 1, false);
    m_room->handleAction(QStringLiteral("previous"));
    QTRY_COMPARE(player.current()->id, QStringLiteral("spotify:t0"));
    QTRY_VERIFY(player.isPlaying());
    m_room->handleAction(QStringLiteral("toggle"));
    // Checked without waiting: a toggle takes effect within the call, while a change of track is
    // polled for above.
    QVERIFY(!player.isPlaying());
    m_room->handleAction(QStringLiteral("toggle"));
    QVERIFY(player.isPlaying());
}

void ListeningRoomModelTest::playStartsACollection()
{
    Player &player = **m_h;
    // With shuffle off the first track to load is known to be t0. The last check makes sure that
    // playing from the shelf did not switch it on.
    player.setShuffle(false);
    // What follows the first "play:" is the whole source, colons included.
    m_room->handleAction(QStringLiteral("play:deezer:playlist:p1"));
    QTRY_COMPARE(player.source(), std::optional<QString>(QStringLiteral("deezer:playlist:p1")));
    QCOMPARE(m_h->backendRequests, QStringList({"deezer:playlist:p1"}));
    QTRY_COMPARE(m_h->deezer->callsStartingWith(QStringLiteral("play:")), QStringList({"play:t0@0"}));
    QVERIFY(!player.shuffle());
}

void ListeningRoomModelTest::playOfTheSourceThatPlaysPausesAndResumes()
{
    Player &player = **m_h;
    m_room->handleAction(QStringLiteral("play:deezer:playlist:p1"));
    // The first play has to fetch the list before it can start, so this waits. The two commands
    // after it act on what is already loaded and are checked at once.
    QTRY_VERIFY(player.isPlaying());
    m_room->handleAction(QStringLiteral("play:deezer:playlist:p1"));
    QVERIFY(!player.isPlaying());
    m_room->handleAction(QStringLiteral("play:deezer:playlist:p1"));
    QVERIFY(player.isPlaying());
    QCOMPARE(m_h->backendRequests.size(), 1);   // never fetched again
    // Resuming must continue the loaded track; a second "play:" call would mean that it had
    // started over.
    QCOMPARE(m_h->deezer->callsStartingWith(QStringLiteral("play:")).size(), 1);
}

void ListeningRoomModelTest::ignoredMessages_data()
{
    QTest::addColumn<QString>("message");
    // Rows of two sorts: a correct "play:" before a source that isn't playable, and words that
    // miss a command by a capital or a space or are none at all. Matching is exact, with no
    // trimming and no folding of case.
    QTest::newRow("an empty id") << "play:spotify:album:";
    QTest::newRow("a provider in capitals") << "play:Spotify:album:1";
    QTest::newRow("a track") << "play:spotify:track:1";
    QTest::newRow("two pieces") << "play:spotify:album";
    // The source is one the backend could answer, so a command accepted by mistake would show up
    // as a request.
    QTest::newRow("Play in capitals") << "Play:deezer:playlist:p1";
    QTest::newRow("a leading space") << " next";
    QTest::newRow("Next in capitals") << "Next";
    QTest::newRow("ready with a space") << "ready ";
    QTest::newRow("anything else") << "shuffle";
}

void ListeningRoomModelTest::ignoredMessages()
{
    QFETCH(QString, message);
    Player &player = **m_h;
    player.play(QStringLiteral("spotify:album:x"), PlayerHarness::tracks(3), 0, false);
    // Taken after the track has started, so whatever is added to the log later comes from the
    // message.
    const QStringList calls = m_h->engineLog;
    m_room->handleAction(message);
    // Lets work that was queued run first; without it, a command carried out late would be missed
    // by the checks.
    QCoreApplication::processEvents();
    QCOMPARE(m_h->engineLog, calls);
    QVERIFY(m_h->backendRequests.isEmpty());
    QCOMPARE(player.current()->id, QStringLiteral("spotify:t0"));
    QVERIFY(player.isPlaying());
}

void ListeningRoomModelTest::commandsWithNothingCurrentReachThePlayer()
{
    // With no current track these three must pass without a crash, and must neither make a track
    // current nor call an engine.
    for (const char *message : {"toggle", "next", "previous"})
        m_room->handleAction(QLatin1String(message));
    QCoreApplication::processEvents();
    QVERIFY(!m_h->player->current());
    QVERIFY(m_h->engineLog.isEmpty());
    QVERIFY(m_room->state().disabled);
}

QTEST_MAIN(ListeningRoomModelTest)

#include "tst_ListeningRoomModel.moc"
