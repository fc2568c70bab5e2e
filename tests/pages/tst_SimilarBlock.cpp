// The similar-tracks block under a playlist: when it looks suggestions up, which answer it keeps,
// what a reload leaves out, and what a click plays. The related-artist lookup is scripted (its
// own network path has its tests); the block is shown in a window and plays through the real
// player with fake engines.
#include "DiscoveryFixture.h"
#include "common/Screenshots.h"

#include "common/FakePlaybackEngine.h"
#include "common/TrackIds.h"

#include "core/Defaults.h"
#include "design/Theme.h"
#include "pages/SimilarSuggestions.h"
#include "playback/Player.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <algorithm>

#include <qcoro/qcorotimer.h>

namespace {

// One recorded lookup. Tracks are reduced to their ids so that the tests can compare them with
// plain string lists.
struct Call
{
    QStringList seeds;
    QString provider;
    int limit = 0;
    QStringList leftOut;
};

} // namespace

// The lookup is a process-wide hook: init() installs the scripted one before a block exists, and
// cleanup() removes it. A test fills m_answers and m_delays first, then sets the tracks, which
// starts the lookup.
class SimilarBlockTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingFoundShowsNothing();
    void suggestionsFollowTheTrackCount();
    void supersededLookupIsDropped();
    void reloadLeavesOutTheShownSet();
    void clickPlaysTheSuggestions();
    void screenshots_data();
    void screenshots();

private:
    // The block starts without tracks, so creating it asks nothing; setTracks() triggers the first
    // lookup.
    QQuickItem *block(PageWindow &window);
    void setTracks(QQuickItem *block, const QList<Track> &tracks);
    SimilarSuggestions *suggestions(QQuickItem *block) { return block->findChild<SimilarSuggestions *>("similarSuggestions"); }

    // Each lookup answers the next scripted list (or nothing) after the next scripted delay.
    QList<QList<Track>> m_answers;
    // Used up in step with m_answers, one entry per lookup. Once the list is empty, lookups answer
    // without delay.
    QList<int> m_delays;
    // In the order in which the lookups started, not finished, because a call is recorded before
    // its delay.
    QList<Call> m_calls;
    std::unique_ptr<PlayerHarness> m_player;
};

void SimilarBlockTest::initTestCase()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void SimilarBlockTest::init()
{
    // Qt Test runs all the tests on one object, so scripts and calls left by the previous test
    // have to go.
    m_answers.clear();
    m_delays.clear();
    m_calls.clear();
    SimilarSuggestions::setLookupForTesting(
        [this](QList<Track> seeds, MusicProvider provider, int limit, QList<Track> leaveOut) -> QCoro::Task<QList<Track>> {
            m_calls.append(Call{trackIds(seeds), providerId(provider), limit, trackIds(leaveOut)});
            // Answer and delay are both taken before the wait, so overlapping lookups get their
            // entries in call order. After the wait the coroutine uses nothing but this local, so
            // it touches no member even if the hook has been replaced meanwhile.
            const QList<Track> answer = m_answers.isEmpty() ? QList<Track>() : m_answers.takeFirst();
            const int delay = m_delays.isEmpty() ? 0 : m_delays.takeFirst();
            if (delay > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
            co_return answer;
        });
    m_player = std::make_unique<PlayerHarness>();
    m_player->create();
}

void SimilarBlockTest::cleanup()
{
    // The hook holds `this` and would otherwise stay installed after the test.
    SimilarSuggestions::setLookupForTesting({});
    // The window is local to the test function and is already gone here, so no block still refers
    // to the player.
    m_player.reset();
}

QQuickItem *SimilarBlockTest::block(PageWindow &window)
{
    // `source` is the playlist's own; clickPlaysTheSuggestions() expects the player to get it with
    // "similar:" in front.
    return window.make("SimilarBlock { width: 700; provider: \"deezer\"; source: \"deezer:playlist:p1\"; player: testPlayer }");
}

void SimilarBlockTest::setTracks(QQuickItem *block, const QList<Track> &tracks)
{
    QVariantList list;
    for (const Track &track : tracks)
        list.append(QVariant::fromValue(track));
    block->setProperty("tracks", list);
}

void SimilarBlockTest::nothingFoundShowsNothing()
{
    // No session is given, since the scripted lookup needs no account.
    PageWindow window(nullptr, m_player->player.get());
    QQuickItem *view = block(window);
    QVERIFY(view);
    // An empty playlist asks nothing.
    QVERIFY(m_calls.isEmpty());
    setTracks(view, PlayerHarness::tracks(3, "deezer"));
    QTRY_COMPARE(m_calls.size(), 1);
    QCOMPARE(m_calls[0].seeds, (QStringList{"deezer:t0", "deezer:t1", "deezer:t2"}));
    QCOMPARE(m_calls[0].provider, QStringLiteral("deezer"));
    QCOMPARE(m_calls[0].limit, 5);
    QCOMPARE(m_calls[0].leftOut, QStringList{});
    // With an empty answer the block takes no height, so the playlist page shows no gap or lone
    // heading.
    QCOMPARE(view->implicitHeight(), 0.0);
    QVERIFY(PageWindow::shownTexts(view).isEmpty());
}

// Adding or removing a track draws a new set; reordering does not.
void SimilarBlockTest::suggestionsFollowTheTrackCount()
{
    m_answers = {PlayerHarness::tracks(3, "deezer").mid(0, 3), {PlayerHarness::track("deezer:x")}};
    // Suggestions and seeds come from the same helper with the same ids, so "deezer:t0" becomes
    // "deezer:s0" to tell the two apart.
    for (Track &track : m_answers[0])
        track.id.replace(":t", ":s");
    PageWindow window(nullptr, m_player->player.get());
    QQuickItem *view = block(window);
    QList<Track> seeds = PlayerHarness::tracks(4, "deezer");
    setTracks(view, seeds);
    QTRY_COMPARE(suggestions(view)->suggested().size(), 3);
    QCOMPARE(PageWindow::instancesOf(view, "TopTrackRow").size(), 3);
    QVERIFY(view->implicitHeight() > 36);
    QVERIFY(PageWindow::shownTexts(view).contains(QString::fromUtf8("Dans le même style")));

    std::reverse(seeds.begin(), seeds.end());
    setTracks(view, seeds);
    // An unwanted lookup would start within this pause; without it the count could be read too
    // early and prove nothing.
    QTest::qWait(50);
    QCOMPARE(m_calls.size(), 1);

    seeds.append(PlayerHarness::track("deezer:t9"));
    setTracks(view, seeds);
    QTRY_COMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:x"});
    QCOMPARE(m_calls.size(), 2);
}

// The playlist changed while a lookup ran: its late answer never replaces the newer one.
void SimilarBlockTest::supersededLookupIsDropped()
{
    m_answers = {{PlayerHarness::track("deezer:old")}, {PlayerHarness::track("deezer:new")}};
    // The first lookup takes 200 ms and the second answers at once, so the older answer arrives
    // last.
    m_delays = {200, 0};
    PageWindow window(nullptr, m_player->player.get());
    QQuickItem *view = block(window);
    setTracks(view, PlayerHarness::tracks(2, "deezer"));
    setTracks(view, PlayerHarness::tracks(3, "deezer"));
    QTRY_COMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:new"});
    // Outlasts the 200 ms of the first lookup, so its answer has come in before the second check.
    QTest::qWait(300);
    QCOMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:new"});
}

void SimilarBlockTest::reloadLeavesOutTheShownSet()
{
    // In order: the first set, the first reload, a reload that finds nothing, and a reload that
    // brings the first set back.
    m_answers = {{PlayerHarness::track("deezer:a")}, {PlayerHarness::track("deezer:b")}, {}, {PlayerHarness::track("deezer:a")}};
    // The 100 ms on the first reload keep it running long enough for the checks right after the
    // click to see the disabled, dimmed button.
    m_delays = {0, 100, 0, 0};
    PageWindow window(nullptr, m_player->player.get());
    QQuickItem *view = block(window);
    setTracks(view, PlayerHarness::tracks(2, "deezer"));
    QTRY_COMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:a"});
    QQuickItem *reload = PageWindow::find(view, "similarReload");

    window.click(reload);
    QVERIFY(suggestions(view)->reloading());
    QVERIFY(!reload->isEnabled());
    QCOMPARE(reload->opacity(), 0.4);
    QTRY_VERIFY(!suggestions(view)->reloading());
    // Index 0 is the lookup made when the tracks were set, so the first reload is index 1.
    QCOMPARE(m_calls[1].leftOut, QStringList{"deezer:a"});
    QCOMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:b"});

    // Nothing new: the shown set stays and the button answers again.
    window.click(reload);
    QTRY_VERIFY(!suggestions(view)->reloading());
    QCOMPARE(m_calls[2].leftOut, QStringList{"deezer:b"});
    QCOMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:b"});
    QVERIFY(reload->isEnabled());

    // Each reload leaves out only the set it replaces, so the first set may come back.
    window.click(reload);
    QTRY_COMPARE(trackIds(suggestions(view)->suggested()), QStringList{"deezer:a"});
    QCOMPARE(m_calls[3].leftOut, QStringList{"deezer:b"});
}

void SimilarBlockTest::clickPlaysTheSuggestions()
{
    QList<Track> found;
    for (const char *id : {"deezer:s0", "deezer:s1", "deezer:s2", "deezer:s3"})
        found.append(PlayerHarness::track(id));
    m_answers = {found};
    PageWindow window(nullptr, m_player->player.get());
    QQuickItem *view = block(window);
    setTracks(view, PlayerHarness::tracks(2, "deezer"));
    QTRY_COMPARE(PageWindow::instancesOf(view, "TopTrackRow").size(), 4);
    // The third row is clicked: the whole set becomes the queue, in the order shown, and playback
    // starts at "deezer:s2" instead of the first track.
    window.click(PageWindow::instancesOf(view, "TopTrackRow")[2]);
    Player &player = *m_player->player;
    QTRY_VERIFY(player.isPlaying());
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("similar:deezer:playlist:p1")));
    QCOMPARE(trackIds(player.queue()), trackIds(found));
    QCOMPARE(player.current()->id, QStringLiteral("deezer:s2"));
}

void SimilarBlockTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of the block for people to look at (build/artifacts/screenshots/).
void SimilarBlockTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    // Theme and language are set before the window is made, since its background colour is read
    // from the theme just below.
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    QList<Track> found;
    for (const char *title : {"Minuit pass\u00e9", "Les quais de l'aube", "Tout ce bleu", "Nos silences", "Horizon"}) {
        // The list's size before the append numbers the tracks, giving the distinct ids "deezer:0"
        // to "deezer:4".
        Track track = PlayerHarness::track(QStringLiteral("deezer:%1").arg(found.size()));
        track.title = QString::fromUtf8(title);
        track.artist = QString::fromUtf8("L\u00e9a Moreau");
        track.album = QString::fromUtf8("Lumi\u00e8res de minuit");
        found.append(track);
    }
    m_answers = {found};
    PageWindow window(nullptr, m_player->player.get());
    window.window.setColor(Theme::instance()->surface());
    QQuickItem *view = block(window);
    setTracks(view, PlayerHarness::tracks(2, "deezer"));
    QTRY_COMPARE(PageWindow::instancesOf(view, "TopTrackRow").size(), 5);
    window.settle();
    // Cuts the picture to the block: its 700 px width and its own height plus a 12 px margin. The
    // height is read after settle(), once the layout has come to rest.
    const QImage image = window.window.grabWindow().copy(0, 0, 700, int(view->implicitHeight()) + 12);
    const QString dir = screenshotFolder();
    // Scheme and language are part of the name, so the rows do not overwrite each other's
    // pictures.
    QVERIFY(image.save(dir + QStringLiteral("/similar-%1-%2.png").arg(scheme, language)));
    // The defaults outlive this row, so the values the other tests expect are put back.
    Defaults::standard().setValue(QStringLiteral("theme"), QStringLiteral("light"));
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

QTEST_MAIN(SimilarBlockTest)
#include "tst_SimilarBlock.moc"
