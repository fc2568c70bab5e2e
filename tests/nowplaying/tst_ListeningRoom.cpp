// The listening room in a window: the stand-in's room page driven by the real Player (fake
// engines, a clock the test moves) and the page's commands carried out on it.
#include "RoomPageRecord.h"
#include "common/ViewWindow.h"
#include "common/Screenshots.h"

#include "account/Session.h"
#include "common/FakePlaybackEngine.h"
#include "common/Standin.h"
#include "core/Config.h"
#include "core/Defaults.h"
#include "design/Theme.h"
#include "nowplaying/IdleWatch.h"
#include "nowplaying/RoomBridge.h"
#include "playback/Player.h"
#include "rendering/RendererChoice.h"
#include "webengine/WebEngine.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QImage>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The QML module is linked in statically and has to be imported by name here, or `import Orbel`
// would not find its plugin.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

class ListeningRoomTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void coverLiftsOnceThePageIsReady_data();
    void coverLiftsOnceThePageIsReady();
    void pageFollowsThePlayer();
    void pageButtonsDriveThePlayer();
    void shelfItemPlaysItsCollection();
    void exitButtonRestsAndEscapeLeaves();
    void pageIsDrawn();
    void screenshot();

private:
    void open();
    void furnish();
    QQuickItem *find(const QString &name) const { return m_views->find(name); }
    void runScript(const QString &script);
    QJsonObject lastUpdate() const;
    // Counts since `init` last cleared the request log, so a test can compare it with exact
    // numbers.
    int updates() const { return int(roomPageRecord(*m_standin, QStringLiteral("update")).size()); }

    std::unique_ptr<Standin> m_standin;
    std::unique_ptr<PlayerHarness> m_h;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ViewWindow> m_views;
    // Borrowed from `m_views`, which owns the view; `cleanup` nulls it once that view is gone.
    QQuickItem *m_room = nullptr;
};

void ListeningRoomTest::initTestCase()
{
    Theme::registerFonts();
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
    Config::setDictionaryForTesting(m_standin->configDictionary());
}

void ListeningRoomTest::init()
{
    m_standin->clearRequests();
    // Stored settings outlive a test. Tests here set both keys, so they go back to their defaults
    // before the next one.
    Defaults::standard().remove(QStringLiteral("reduceMotion"));
    Defaults::standard().remove(QStringLiteral("vinyl"));
    m_h = std::make_unique<PlayerHarness>();
    // The tracks the fake backend answers with when the shelf's playlist is played, in
    // `shelfItemPlaysItsCollection`.
    m_h->backendLists.insert(QStringLiteral("deezer:playlist:p1"), PlayerHarness::tracks(2, QStringLiteral("deezer")));
    m_h->create();
    m_session = std::make_unique<Session>();
    // The idle watch now runs on the harness's clock, so tests move its time with `advance`
    // instead of waiting. The pointer leads into `m_h`, which is why `cleanup` takes it back
    // before the harness goes.
    IdleWatch::setClockForTesting(&m_h->clock);
    m_views = std::make_unique<ViewWindow>();
    QVERIFY(m_views->isExposed());
    // Both names must exist before `open`, whose snippet binds the room's player and session to
    // them.
    m_views->setContextProperty(QStringLiteral("testPlayer"), m_h->player.get());
    m_views->setContextProperty(QStringLiteral("testSession"), m_session.get());
}

void ListeningRoomTest::cleanup()
{
    // Here rather than at a test's end, so that one failure does not leave every later page
    // waiting to be told it is ready.
    m_standin->setSettings(QJsonObject{{"roomManualReady", false}});
    // Teardown runs against the order of creation: the view refers to the player and the session,
    // so it goes first, and the clock is released before the harness that holds it.
    m_views.reset();
    m_room = nullptr;
    IdleWatch::setClockForTesting(nullptr);
    m_session.reset();
    m_h.reset();
}

void ListeningRoomTest::open()
{
    m_room = m_views->make("ListeningRoom { player: testPlayer; session: testSession }", QSize(1000, 640));
    QVERIFY(m_room);
}

void ListeningRoomTest::runScript(const QString &script)
{
    // Called by name, so the test needs no web view type. The script runs in the page's own time
    // and nothing is returned, so callers poll for its effect.
    QMetaObject::invokeMethod(find(QStringLiteral("roomWebView")), "runJavaScript", Q_ARG(QString, script));
}

QJsonObject ListeningRoomTest::lastUpdate() const
{
    // Without an update yet this answers an empty object, whose fields read as false, 0 or an
    // empty string. A polling check for any other value therefore just keeps waiting.
    const QList<QJsonObject> all = roomPageRecord(*m_standin, QStringLiteral("update"));
    return all.isEmpty() ? QJsonObject() : all.last().value(QStringLiteral("state")).toObject();
}

void ListeningRoomTest::coverLiftsOnceThePageIsReady_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::newRow("with motion") << false;
    QTest::newRow("reduced motion") << true;
}

void ListeningRoomTest::coverLiftsOnceThePageIsReady()
{
    QFETCH(bool, reduceMotion);
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), reduceMotion);
    // Makes the page hold back its ready signal until the script below sends it, so the state
    // before that can be looked at without a race.
    m_standin->setSettings(QJsonObject{{"roomManualReady", true}});
    open();
    QQuickItem *cover = find(QStringLiteral("roomCover"));
    // A visitor entry shows that the page has loaded and is running. Only then does a cover that
    // is still opaque mean that it waits for the ready signal and not for the load. The long limit
    // leaves time for the web engine to start.
    QTRY_VERIFY_WITH_TIMEOUT(!roomPageRecord(*m_standin, QStringLiteral("visitor")).isEmpty(), 30000);
    QCOMPARE(cover->opacity(), 1.0);
    QVERIFY(!m_room->property("ready").toBool());

    runScript(QStringLiteral("standinRoom.ready()"));
    QTRY_VERIFY_WITH_TIMEOUT(m_room->property("ready").toBool(), 10000);
    // With reduced motion the cover must be gone at the same moment the room turns ready, so this
    // compares at once instead of polling.
    if (reduceMotion) {
        QCOMPARE(cover->opacity(), 0.0);
    } else {
        QVERIFY(cover->opacity() > 0.5);   // a 1.2 s fade has only begun
        QTRY_COMPARE_WITH_TIMEOUT(cover->opacity(), 0.0, 3000);
    }
    // Under load the page's first update may still be on its way when the cover has gone.
    QTRY_COMPARE_WITH_TIMEOUT(lastUpdate().value("reduced").toBool(), reduceMotion, 10000);
}

void ListeningRoomTest::pageFollowsThePlayer()
{
    open();
    // Opening the room must lead to one update, not a burst: the count has to be seen at exactly
    // 1.
    QTRY_VERIFY_WITH_TIMEOUT(updates() == 1, 30000);
    QJsonObject state = lastUpdate();
    QCOMPARE(state.value("disabled").toBool(), true);
    QCOMPARE(state.value("progress").toDouble(), 0.0);
    // With nothing playing the key is left out altogether, rather than sent empty.
    QVERIFY(!state.contains("cover"));
    QCOMPARE(state.value("vinyl").toString(), QStringLiteral("classic"));
    QCOMPARE(state.value("shelf").toObject().value("albums").toArray().size(), 0);
    QCOMPARE(state.value("shelf").toObject().value("playlists").toArray().size(), 0);

    // The third argument makes the tracks 100 s long, so the seek to 10 below gives a progress of
    // 10 / 100 = 0.1.
    QList<Track> tracks = PlayerHarness::tracks(2, QStringLiteral("deezer"), 100);
    tracks.first().cover = QStringLiteral("https://img.test/cover.jpg");
    m_h->player->play(QStringLiteral("deezer:album:x"), tracks, 0, false);
    QTRY_COMPARE_WITH_TIMEOUT(lastUpdate().value("playing").toBool(), true, 10000);
    QCOMPARE(lastUpdate().value("cover").toString(), QStringLiteral("https://img.test/cover.jpg"));
    QCOMPARE(lastUpdate().value("disabled").toBool(), false);

    // The progress follows the position; a paused player's clock sends nothing more.
    m_h->player->seek(10);
    QTRY_COMPARE_WITH_TIMEOUT(lastUpdate().value("progress").toDouble(), 0.1, 10000);
    m_h->player->toggle();
    QTRY_COMPARE_WITH_TIMEOUT(lastUpdate().value("playing").toBool(), false, 10000);
    // To show that nothing was sent, the test needs a later event to wait for. The clock moves 5
    // s, then a changed setting causes an update of its own; once that one has arrived, a count of
    // `sent` + 1 means the clock added none.
    const int sent = updates();
    m_h->clock.advance(5);
    Defaults::standard().setValue(QStringLiteral("vinyl"), QStringLiteral("zebra"));
    QTRY_COMPARE_WITH_TIMEOUT(lastUpdate().value("vinyl").toString(), QStringLiteral("zebra"), 10000);
    QCOMPARE(updates(), sent + 1);
}

void ListeningRoomTest::pageButtonsDriveThePlayer()
{
    m_h->player->play(QStringLiteral("deezer:album:x"), PlayerHarness::tracks(3, QStringLiteral("deezer")), 0, false);
    open();
    QTRY_VERIFY_WITH_TIMEOUT(updates() == 1, 30000);
    runScript(QStringLiteral("document.getElementById('next').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_h->player->current()->id, QStringLiteral("deezer:t1"), 10000);
    // The engine is told to load the second track from 0, so the page's button changed the sound
    // and not just the current track.
    QTRY_COMPARE(m_h->deezer->callsStartingWith(QStringLiteral("play:")), QStringList({"play:t0@0", "play:t1@0"}));
    runScript(QStringLiteral("document.getElementById('toggle').click()"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->player->isPlaying(), 10000);
    runScript(QStringLiteral("document.getElementById('previous').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_h->player->current()->id, QStringLiteral("deezer:t0"), 10000);
}

void ListeningRoomTest::shelfItemPlaysItsCollection()
{
    LibraryCard card;
    card.source = QStringLiteral("deezer:playlist:p1");
    card.provider = MusicProvider::deezer;
    card.itemId = QStringLiteral("p1");
    // The accent, the apostrophe and the backslash are characters that careless quoting would
    // damage on the way into the page's script. The title must come back unchanged.
    card.title = QStringLiteral("L'été \\ 2024");
    card.subtitle = QStringLiteral("Moi");
    m_session->insertPlaylistCard(card, 0);
    open();
    QTRY_VERIFY_WITH_TIMEOUT(updates() == 1, 30000);
    const QJsonArray playlists = lastUpdate().value("shelf").toObject().value("playlists").toArray();
    QCOMPARE(playlists.size(), 1);
    QCOMPARE(playlists.first().toObject().value("title").toString(), card.title);

    // querySelector takes the first match, here the shelf's one playlist.
    runScript(QStringLiteral("document.querySelector('.item').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_h->player->source(), std::optional<QString>(card.source), 10000);
    QTRY_COMPARE(m_h->deezer->callsStartingWith(QStringLiteral("play:")), QStringList({"play:t0@0"}));
    // The same collection again pauses it rather than starting it over.
    runScript(QStringLiteral("document.querySelector('.item').click()"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_h->player->isPlaying(), 10000);
    // One request after two clicks: the second click acted on the loaded collection.
    QCOMPARE(m_h->backendRequests, QStringList({card.source}));
}

void ListeningRoomTest::exitButtonRestsAndEscapeLeaves()
{
    open();
    // `closeRequested` is looked up by its text signature because `m_room` is known here only as a
    // QQuickItem, which has no such signal.
    QSignalSpy closed(m_room, SIGNAL(closeRequested()));
    QQuickItem *exit = find(QStringLiteral("roomExit"));
    QCOMPARE(exit->opacity(), 1.0);
    // At 2.5 s of rest the button is still fully shown; the further 0.5 s makes 3 s, and it fades.
    m_h->clock.advance(2.5);
    QCOMPARE(exit->opacity(), 1.0);
    m_h->clock.advance(0.5);
    QTRY_COMPARE(exit->opacity(), 0.0);
    // Any movement, over the page too, brings it back.
    QTest::mouseMove(m_views->window(), QPoint(400, 300));
    QTRY_COMPARE(exit->opacity(), 1.0);

    // The window must be active before the key press, or Escape may not reach the room.
    m_views->window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_views->window(), 20000));   // slow under a loaded machine
    QTest::keyClick(m_views->window(), Qt::Key_Escape);
    // Escape and the button each ask to close once, so the count goes from 1 to 2. The room itself
    // stays open, as closing is left to whoever listens.
    QCOMPARE(closed.size(), 1);
    m_views->click(exit);
    QCOMPARE(closed.size(), 2);
}

// Five playlists on the shelf and a track playing with its cover, as a room usually shows.
void ListeningRoomTest::furnish()
{
    const QString art = m_standin->url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/");
    const QStringList titles{"Minuit passé", "Les Jours Clairs", "Nova", "Été indien", "Static Bloom"};
    for (int i = 0; i < titles.size(); ++i) {
        LibraryCard card;
        card.source = QStringLiteral("deezer:playlist:shot%1").arg(i);
        card.title = titles.at(i);
        card.subtitle = QStringLiteral("Orbel");
        card.artworkUrl = art + QStringLiteral("shelf%1.png").arg(i);
        m_session->insertPlaylistCard(card, i);
    }
    QList<Track> tracks = PlayerHarness::tracks(2, QStringLiteral("deezer"));
    tracks.first().cover = art + QStringLiteral("room-cover.png");
    m_h->player->play(QStringLiteral("deezer:album:x"), tracks, 0, false);
    // Moves away from the start, so that the room shows a track under way.
    m_h->player->seek(70);
}

// The page itself shows in the window once the cover has gone (under each renderer: the test runs
// under both): its record, buttons and shelf light up the room's dark background.
void ListeningRoomTest::pageIsDrawn()
{
    // Without the fade the cover is at 0 as soon as the room is ready, and can't be mistaken for
    // the page in the grab.
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), true);
    furnish();
    open();
    QTRY_VERIFY_WITH_TIMEOUT(m_room->property("ready").toBool(), 30000);
    QCOMPARE(find(QStringLiteral("roomCover"))->opacity(), 0.0);
    int lit = 0;
    int total = 0;
    // Being ready doesn't mean being painted, so the window is grabbed again every 250 ms, for 10
    // s at most, until enough of it is lit.
    for (int attempt = 0; attempt < 40; ++attempt) {
        QTest::qWait(250);
        // A known format of 32 bits per pixel is what allows the scan lines to be read as QRgb
        // below.
        const QImage image = m_views->window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        total = image.width() * image.height();
        lit = 0;
        for (int y = 0; y < image.height(); y += 2) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); x += 2)
                lit += qGray(line[x]) > 100;
        }
        // Every second pixel of every second row was looked at, a quarter of the image, so the
        // count is scaled up by four. For a grab of 1000 × 640 the limit is 12,800 lit pixels, or
        // more than 3,200 of those sampled.
        lit *= 4;
        if (lit > total / 50)
            break;
    }
    QVERIFY2(lit > total / 50, qPrintable(QStringLiteral("%1 of %2 pixels lit: the page was not drawn").arg(lit).arg(total)));
}

// A PNG for people to look at (build/artifacts/screenshots/), made when ORBEL_SCREENSHOTS=1.
void ListeningRoomTest::screenshot()
{
    if (qEnvironmentVariableIntValue("ORBEL_SCREENSHOTS") != 1)
        QSKIP("screenshots are made with ORBEL_SCREENSHOTS=1 (tools/screenshots.sh)");
    furnish();
    open();
    QTRY_VERIFY_WITH_TIMEOUT(m_room->property("ready").toBool(), 30000);
    QTest::qWait(2000);   // the cover's fade and the page's images
    const QString dir = screenshotFolder();
    QVERIFY(m_views->window()->grabWindow().save(dir + QStringLiteral("/listening-room.png")));
}

int main(int argc, char **argv)
{
    // Both preparations have to come before the application object is made, and the renderer is
    // chosen after it. The ready-made QTest mains leave no place for that order, hence a main of
    // its own.
    RendererChoice::prepareBeforeApplication();
    WebEngine::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    RendererChoice::choose();
    ListeningRoomTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ListeningRoom.moc"
