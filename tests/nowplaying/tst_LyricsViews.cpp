// The lyrics panel and full-screen lyrics in a window, on the real Player (fake engines, a clock
// the test moves) with lyrics from the stand-in's lyrics service: which line is sung, taps,
// retries, the idle fade, the scrubber and the transport.
#include "LyricsFixture.h"
#include "RendererPair.h"
#include "common/ViewWindow.h"
#include "common/Screenshots.h"

#include "common/FakePlaybackEngine.h"
#include "core/Defaults.h"
#include "design/Theme.h"
#include "nowplaying/IdleWatch.h"
#include "playback/Player.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// A static QML plugin has to be imported by name in the executable, or the linker may leave it out
// and its QML types would not be found.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// LRC lines every two seconds from 2 s on: "<words> 0", "<words> 1", …
QStringList linesEveryTwoSeconds(int count, const QString &words)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("[00:%1.00]%2 %3").arg(2 + 2 * i, 2, 10, QLatin1Char('0')).arg(words).arg(i));
    return lines;
}

} // namespace

// Each test builds a QML view in the window with make(), drives the player or the pointer, and
// reads the result from items found by their object name. Time for playback and idling comes from
// the harness's clock, while animations run in real time. That is why states are often compared at
// once but opacities and scroll positions are waited for.
class LyricsViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelLineFollowsThePlayersClock();
    void panelRetriesABusyService();
    void panelPlainTextIsCappedAndSelectable();
    void fullScreenSizes();
    void fullScreenTapSeeksToTheLine();
    void fullScreenOpensOnTheCentredLine();
    void fullScreenWithoutATrack();
    void fullScreenIdleFadesAtAboutThreeSeconds();
    void fullScreenAtRestStillActsForAScreenReader();
    void fullScreenEscapeAndCloseButton();
    void scrubberShowsAndSeeks_data();
    void scrubberShowsAndSeeks();
    void scrubberWithoutATrack();
    void transportDrivesThePlayer();
    void fullScreenLooksAlikeUnderBothRenderers();
    // Run by the test above in a second process, under the software scene graph.
    void grabFullScreen();
    void screenshots_data();
    void screenshots();

private:
    QQuickItem *make(const QByteArray &qml, QSize size) { return m_views->make(qml, size); }
    QQuickItem *find(const QString &name) const { return m_views->find(name); }
    // Starts `track` and moves the clock to `seconds` into it.
    void playAt(const Track &track, double seconds);
    void advance(double seconds);
    int distanceOf(int line) const;
    void drag(QQuickItem *area, double fromFraction, double toFraction, bool release);
    // Full-screen lyrics on a cover, the sung line in the middle and others fading at the edges,
    // grabbed once everything has loaded and settled.
    QImage grabFullScreenOnceSettled();

    // Lives for the whole run and is only reset between tests. The harness and the window below
    // are made anew for each one.
    std::unique_ptr<LyricsFixture> m_lyrics;
    std::unique_ptr<PlayerHarness> m_h;
    std::unique_ptr<ViewWindow> m_views;
};

void LyricsViewsTest::initTestCase()
{
    Theme::registerFonts();
    m_lyrics = std::make_unique<LyricsFixture>();
    QVERIFY(m_lyrics->isRunning());
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void LyricsViewsTest::init()
{
    m_lyrics->reset();
    m_h = std::make_unique<PlayerHarness>();
    m_h->create();
    // The idle checks read the same clock as the player, so advance() moves playback and the idle
    // fade together. IdleWatch is given a pointer into the harness, which cleanup() must take back
    // before the harness goes.
    IdleWatch::setClockForTesting(&m_h->clock);
    m_views = std::make_unique<ViewWindow>();
    QVERIFY(m_views->isExposed());
    // The name under which the QML snippets in the tests reach the player. It has to be set before
    // make() creates a view that uses it.
    m_views->setContextProperty(QStringLiteral("testPlayer"), m_h->player.get());
}

void LyricsViewsTest::cleanup()
{
    // The order matters: the views are bound to the player, and IdleWatch points at the harness's
    // clock. Both must let go before the harness is destroyed.
    m_views.reset();
    IdleWatch::setClockForTesting(nullptr);
    m_h.reset();
}

// Brings the player to a state where its position depends on the test clock alone. It must run
// before make() if the view is to open on the given position, and the track's lyrics must be
// scripted before it.
void LyricsViewsTest::playAt(const Track &track, double seconds)
{
    m_h->player->play(QStringLiteral("deezer:album:lyrics"), QList<Track>{track}, 0, false);
    QVERIFY(m_h->player->isPlaying());
    // The player's own clock runs once the service is heard to move; then no more news from it.
    FakePlaybackEngine &engine = *m_h->deezer;
    engine.isPlayingAnswer = true;
    // A first reading of 0.0 and a later one of 0.5 show the player that the service really moves.
    // Only then does it count as audible, which is checked below.
    engine.positionAnswer = 0.0;
    m_h->clock.advance(1.5);
    engine.positionAnswer = 0.5;
    m_h->clock.advance(0.5);
    // With no further reading from the engine, nothing pulls the position back to the service's.
    // After a seek to 1.0, advance(1.0) then lands on 2.0.
    engine.positionAnswer.reset();
    QVERIFY(m_h->player->audible());
    m_h->player->seek(seconds);
    // Forgets the calls made on the way here, so that a test finds only those it caused itself.
    m_h->deezer->calls.clear();
}

// Moves the clock in steps of the tick interval and cuts the last one to what is left. The 1e-9
// keeps a rounding remainder from adding one more, almost empty step.
void LyricsViewsTest::advance(double seconds)
{
    // The player's clock and the idle checks move in quarter seconds, as they do in a run.
    for (double done = 0; done + 1e-9 < seconds; done += Player::tickInterval)
        m_h->clock.advance(std::min(Player::tickInterval, seconds - done));
    // Lets queued signals and events reach the views before the test reads them.
    QCoreApplication::processEvents();
}

// How far a row is from the sung line: 0 for the line itself, 1 for its neighbours, 2 for the rows
// beyond and for all of them before the first line. A row that does not exist gives -1, which no
// such comparison accepts.
int LyricsViewsTest::distanceOf(int line) const
{
    QQuickItem *row = find(QStringLiteral("lyricsRow%1").arg(line));
    return row ? row->property("distance").toInt() : -1;
}

// Drags along the middle of an item, from and to fractions of its width. Fractions outside 0 to 1
// are allowed and end beyond the item: -0.5 on a bar 400 wide is 200 to its left. With release
// false the button stays down, so the caller can look at the drag under way and must release it
// itself.
void LyricsViewsTest::drag(QQuickItem *area, double fromFraction, double toFraction, bool release)
{
    const double y = area->height() / 2;
    const QPoint from = area->mapToScene(QPointF(area->width() * fromFraction, y)).toPoint();
    const QPoint to = area->mapToScene(QPointF(area->width() * toFraction, y)).toPoint();
    QTest::mousePress(m_views->window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(m_views->window(), (from + to) / 2);
    QTest::mouseMove(m_views->window(), to);
    if (release)
        QTest::mouseRelease(m_views->window(), Qt::LeftButton, {}, to);
}

void LyricsViewsTest::panelLineFollowsThePlayersClock()
{
    const Track track = m_lyrics->track();
    m_lyrics->lyrics(track, linesEveryTwoSeconds(30, QStringLiteral("Ligne")));
    // One second before the first line, so that the panel opens with nothing sung yet.
    playAt(track, 1.0);
    QVERIFY(make("LyricsPanel { player: testPlayer }", QSize(320, 400)));
    QTRY_VERIFY(find(QStringLiteral("lyricsLines")));
    auto *list = find(QStringLiteral("lyricsLines"));
    QTRY_VERIFY(find(QStringLiteral("lyricsRow0")));
    // Before the first line every row is far.
    QCOMPARE(distanceOf(0), 2);
    QCOMPARE(distanceOf(1), 2);
    // Where the list stands before any line is sung, to show later that it has scrolled.
    const double top = list->property("contentY").toDouble();

    advance(1.0);   // 2.0 s: the first line
    QCOMPARE(distanceOf(0), 0);
    QCOMPARE(distanceOf(1), 1);
    QCOMPARE(distanceOf(2), 2);

    // 20 s in, line 9 is sung and the list has brought it to its middle.
    advance(18.0);
    QCOMPARE(list->property("currentId").toInt(), 9);
    QCOMPARE(distanceOf(9), 0);
    QCOMPARE(distanceOf(8), 1);
    QCOMPARE(distanceOf(10), 1);
    // Row 7 is two lines away and gives 2, the same value as any row farther off.
    QCOMPARE(distanceOf(7), 2);
    QTRY_VERIFY(list->property("contentY").toDouble() > top);
    QQuickItem *row = find(QStringLiteral("lyricsRow9"));
    // Compares the row's middle, in the list's own coordinates, with half the list's height. The
    // scroll is animated, hence the wait, and two pixels of rounding are allowed.
    QTRY_VERIFY(std::abs(row->mapToItem(list, QPointF(0, row->height() / 2)).y() - list->height() / 2) < 2);
    QTRY_COMPARE(row->property("font").value<QFont>().pixelSize(), 20);
}

void LyricsViewsTest::panelRetriesABusyService()
{
    const Track track = m_lyrics->track();
    m_lyrics->answer(track, 429, "{}");
    playAt(track, 0);
    QVERIFY(make("LyricsPanel { player: testPlayer }", QSize(320, 400)));
    QTRY_VERIFY(find(QStringLiteral("lyricsRetry")));
    QCOMPARE(find(QStringLiteral("lyricsError"))->property("text").toString(),
             QStringLiteral("Le service de paroles est saturé, réessaie dans un instant."));
    QVERIFY(find(QStringLiteral("lyricsRetry"))->isVisible());
    // Taken once the retry button is there, that is after the first load has given up. The reset
    // below sets the count back to zero.
    const int asked = m_lyrics->requestsFor(track);

    m_lyrics->reset();
    // The answer is held back so that the spinner stays up long enough to be seen; an instant 429
    // could bring the button back between two looks.
    m_lyrics->answer(track, 429, "{}", 200);
    QQuickItem *retry = find(QStringLiteral("lyricsRetry"));
    m_views->click(retry);
    QTRY_VERIFY(find(QStringLiteral("lyricsSpinner")));
    QTRY_VERIFY(find(QStringLiteral("lyricsRetry")));
    QVERIFY(asked > 0);
    // Counted since the reset, so these requests come from the click.
    QVERIFY(m_lyrics->requestsFor(track) > 0);
}

void LyricsViewsTest::panelPlainTextIsCappedAndSelectable()
{
    const Track track = m_lyrics->track();
    QStringList verses;
    for (int i = 0; i < 40; ++i)
        verses.append(QStringLiteral("Vers %1").arg(i));
    // No timed lines, only text: this is what makes the panel show its plain form.
    m_lyrics->lyrics(track, {}, verses.join('\n'));
    playAt(track, 0);
    QVERIFY(make("LyricsPanel { player: testPlayer; plainMaxHeight: 200 }", QSize(320, 500)));
    QTRY_VERIFY(find(QStringLiteral("lyricsPlain")));
    QQuickItem *plain = find(QStringLiteral("lyricsPlain"));
    // Forty verses need more than 200, so the item stops at plainMaxHeight while its content stays
    // taller and can be scrolled.
    QCOMPARE(plain->height(), 200.0);
    QVERIFY(plain->property("contentHeight").toDouble() > 200);
    QQuickItem *text = plain->childItems().first()->childItems().first();   // contentItem, then the text
    QCOMPARE(text->property("selectByMouse").toBool(), true);
    QVERIFY(text->property("text").toString().startsWith(QStringLiteral("Vers 0\nVers 1")));
}

void LyricsViewsTest::fullScreenSizes()
{
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)));
    // The other sizes follow from this side of 350: the deck's height is 0.85 × 350 = 297.5, and
    // the controls' width is 0.6 × 350 = 210.
    QCOMPARE(m_views->view()->property("side").toDouble(), 350.0);
    QCOMPARE(m_views->view()->property("deckHeight").toDouble(), 297.5);
    // The scale is the side over 340, here about 1.029. It has no exact binary form, hence the
    // tolerance.
    QVERIFY(std::abs(m_views->view()->property("k").toDouble() - 350.0 / 340) < 1e-9);
    QCOMPARE(find(QStringLiteral("lyricsColumn"))->width(), 350.0);
    QCOMPARE(find(QStringLiteral("lyricsColumn"))->height(), 297.5);
    QQuickItem *controls = find(QStringLiteral("lyricsControls"));
    QCOMPARE(controls->width(), 0.6 * 350);
    // The controls start 20 scaled units below the deck: 297.5 + 20 × 350 / 340, about 318.09.
    QVERIFY(std::abs(controls->y() - (297.5 + 20 * 350.0 / 340)) < 1e-6);
}

void LyricsViewsTest::fullScreenTapSeeksToTheLine()
{
    const Track track = m_lyrics->track();
    m_lyrics->lyrics(track, {"[00:02.00]Un", "[00:04.00]Deux", "[00:06.00]Trois", "[00:08.00]Quatre", "[00:10.00]Cinq"});
    playAt(track, 2.5);
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)));
    QTRY_VERIFY(find(QStringLiteral("lyricsRow2")));
    QCOMPARE(distanceOf(0), 0);
    // A line two below the sung one: in sight beside the turntable, whatever the record's size.
    QQuickItem *row = find(QStringLiteral("lyricsRow2"));
    QTRY_VERIFY(row->isVisible() && row->mapToScene(QPointF(0, 0)).y() < 600);
    m_views->click(row, QPointF(20, row->height() / 2));
    // Row 2 begins at 6 s. The player's position jumps at once, while the call to the engine may
    // follow later and is waited for.
    QCOMPARE(m_h->player->position(), 6.0);
    QTRY_COMPARE(m_h->deezer->callsStartingWith(QStringLiteral("seek:")), QStringList({"seek:6"}));
    // The clock has not moved since the tap, so the new sung line comes from the seek alone.
    QCOMPARE(distanceOf(2), 0);
    QCOMPARE(distanceOf(0), 2);
}

void LyricsViewsTest::fullScreenOpensOnTheCentredLine()
{
    const Track track = m_lyrics->track();
    // Long lines that wrap, so that the rows are taller than a single line of text. The centring
    // has to hold with their real heights.
    m_lyrics->lyrics(track, linesEveryTwoSeconds(12, QStringLiteral("Ligne assez longue pour passer à la ligne, la numéro")));
    playAt(track, 13);   // line 5
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1280, 760)));
    QTRY_VERIFY(find(QStringLiteral("lyricsRow5")));
    QCoreApplication::processEvents();   // the list's first layout, without any animation
    QQuickItem *list = find(QStringLiteral("lyricsLines"));
    QQuickItem *row = find(QStringLiteral("lyricsRow5"));
    QCOMPARE(distanceOf(5), 0);
    // Checked without waiting: the view must open with the line already in its middle. A list that
    // scrolled there by animation would fail here.
    QVERIFY2(std::abs(row->mapToItem(list, QPointF(0, row->height() / 2)).y() - list->height() / 2) < 2,
                 qPrintable(QString::number(row->mapToItem(list, QPointF(0, row->height() / 2)).y())));
}

void LyricsViewsTest::fullScreenWithoutATrack()
{
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)));
    // Either message ends the wait; the check below then insists that it is the error, as in the
    // loader's own answer to no track.
    QTRY_VERIFY(find(QStringLiteral("lyricsUnavailable")) || find(QStringLiteral("lyricsError")));
    QQuickItem *message = find(QStringLiteral("lyricsError"));
    QVERIFY(message);
    QCOMPARE(message->property("text").toString(), QStringLiteral("Paroles indisponibles pour ce titre."));
    // The button exists but stays hidden, since asking again cannot help without a track.
    QVERIFY(!find(QStringLiteral("lyricsRetry"))->isVisible());
    QCOMPARE(find(QStringLiteral("transportPlay"))->isEnabled(), false);
    // No track means no cover, so the backdrop must be given an empty address.
    QCOMPARE(find(QStringLiteral("backdropCover"))->property("source").toUrl(), QUrl());
}

void LyricsViewsTest::fullScreenIdleFadesAtAboutThreeSeconds()
{
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)));
    QQuickItem *controls = find(QStringLiteral("lyricsControls"));
    QCOMPARE(m_views->view()->property("idle").toBool(), false);
    advance(2.5);
    QCOMPARE(m_views->view()->property("idle").toBool(), false);
    advance(0.5);   // 3.0 s: the first check past 2.6 s
    QCOMPARE(m_views->view()->property("idle").toBool(), true);
    // The idle flag turns with the test clock, but the fade it starts is an animation in real time
    // and has to be waited for.
    QTRY_COMPARE(controls->opacity(), 0.0);
    QTRY_COMPARE(find(QStringLiteral("lyricsClose"))->opacity(), 0.0);

    QTest::mouseMove(m_views->window(), QPoint(500, 300));
    QCOMPARE(m_views->view()->property("idle").toBool(), false);
    QTRY_COMPARE(controls->opacity(), 1.0);
    // A rest of 2.6 s or less keeps them.
    advance(2.5);
    // The rest is counted anew from the mouse move. Counted from the start, this would already be
    // 5.5 s and the view would be idle.
    QCOMPARE(m_views->view()->property("idle").toBool(), false);
    advance(0.5);
    QCOMPARE(m_views->view()->property("idle").toBool(), true);
}

// Faded at rest, the controls take no click of a pointer that has not moved, but a screen reader's
// press and step still act: they move no pointer, so nothing would ever wake the controls for them.
void LyricsViewsTest::fullScreenAtRestStillActsForAScreenReader()
{
    playAt(m_lyrics->track(), 30);
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)));
    QQuickItem *play = find(QStringLiteral("transportPlay"));
    QVERIFY(play && play->isEnabled());
    const QPoint onPlay = play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint();
    // The pointer is put on the button before the rest begins, because moving it later would wake
    // the controls. The click below then comes without any motion.
    QTest::mouseMove(m_views->window(), onPlay);
    advance(3.0);
    QCOMPARE(m_views->view()->property("idle").toBool(), true);

    // The pointer resting on the play button: its click is not taken.
    QTest::mouseClick(m_views->window(), Qt::LeftButton, Qt::NoModifier, onPlay);
    QVERIFY(m_h->player->isPlaying());
    // The click has neither paused the player nor woken the controls.
    QCOMPARE(m_views->view()->property("idle").toBool(), true);

    // Calls the item's accessible interface directly, as assistive tools do, so no pointer event
    // is involved.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(play);
    QVERIFY(button && button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!m_h->player->isPlaying());

    QQuickItem *bar = find(QStringLiteral("scrubberBar"));
    QVERIFY(bar);
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(slider && slider->actionInterface());
    const double before = m_h->player->position();
    // One step of the slider is five seconds. The player was paused by the press above, so
    // playback adds nothing to it.
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QVERIFY2(qAbs(m_h->player->position() - (before + 5)) < 0.01, qPrintable(QString::number(m_h->player->position())));
}

void LyricsViewsTest::fullScreenEscapeAndCloseButton()
{
    QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)));
    // The signal is declared in QML and the view is known here only as an item, so there is no C++
    // member to point to and the spy takes the signal by its text.
    QSignalSpy closed(m_views->view(), SIGNAL(closeRequested()));
    m_views->window()->requestActivate();
    // Key events go to the active window's focus item, so Escape would be lost before the window
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(m_views->window(), 20000));   // slow under a loaded machine
    QTest::keyClick(m_views->window(), Qt::Key_Escape);
    QCOMPARE(closed.size(), 1);

    // While idle the close button is only transparent: it still takes a click.
    advance(3.0);
    QQuickItem *close = find(QStringLiteral("lyricsClose"));
    // Waits for the full fade, so that the click really meets an invisible button. Unlike the
    // transport controls, which ignore a click at rest, this one must always offer a way out.
    QTRY_COMPARE(close->opacity(), 0.0);
    m_views->click(close);
    QCOMPARE(closed.size(), 2);
}

void LyricsViewsTest::scrubberShowsAndSeeks_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("fillFraction");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<QString>("remaining");
    // The track lasts 200 s: 50 s is a quarter of the bar, with 150 s or 2:30 left.
    QTest::newRow("a quarter in") << 50.0 << 0.25 << "0:50" << "-2:30";
    QTest::newRow("at the end") << 200.0 << 1.0 << "3:20" << "-0:00";
}

void LyricsViewsTest::scrubberShowsAndSeeks()
{
    QFETCH(double, position);
    QFETCH(double, fillFraction);
    QFETCH(QString, elapsed);
    QFETCH(QString, remaining);
    playAt(PlayerHarness::track(QStringLiteral("deezer:scrub"), 200), 0);
    m_h->player->seek(position);
    // The bar is 400 wide and starts at 50 in a window of 500, which leaves room to drag past its
    // right end and stay in the window.
    QVERIFY(make("Item { FullScreenScrubber { objectName: \"scrubber\"; x: 50; width: 400; k: 1; player: testPlayer } }",
                 QSize(500, 60)));
    QQuickItem *bar = find(QStringLiteral("scrubberBar"));
    QCOMPARE(find(QStringLiteral("scrubberFill"))->width(), 400 * fillFraction);
    QCOMPARE(find(QStringLiteral("scrubberElapsed"))->property("text").toString(), elapsed);
    QCOMPARE(find(QStringLiteral("scrubberRemaining"))->property("text").toString(), remaining);

    // While the drag runs only the bar and the times move; the release seeks once, clamped.
    m_h->deezer->calls.clear();
    drag(bar, 0.5, 0.75, false);
    // Three quarters of 200 s is 150 s, shown as 2:30, and three quarters of the bar is 300. The
    // player's own position must not have moved yet.
    QCOMPARE(find(QStringLiteral("scrubberElapsed"))->property("text").toString(), QStringLiteral("2:30"));
    QCOMPARE(find(QStringLiteral("scrubberFill"))->width(), 300.0);
    QCOMPARE(m_h->player->position(), position);
    const QPoint beyond = bar->mapToScene(QPointF(bar->width() + 40, bar->height() / 2)).toPoint();
    QTest::mouseMove(m_views->window(), beyond);
    // Released 40 beyond the bar's end, which would be 220 s; it is clamped to the track's 200 s.
    QTest::mouseRelease(m_views->window(), Qt::LeftButton, {}, beyond);
    QCOMPARE(m_h->player->position(), 200.0);
    // The whole list is compared, so a seek sent during the drag would fail here too.
    QTRY_COMPARE(m_h->deezer->callsStartingWith(QStringLiteral("seek:")), QStringList({"seek:200"}));

    // Ends 200 to the left of the bar, which is clamped to 0.
    drag(bar, 0.5, -0.5, true);
    QCOMPARE(m_h->player->position(), 0.0);
}

void LyricsViewsTest::scrubberWithoutATrack()
{
    QVERIFY(make("Item { FullScreenScrubber { objectName: \"scrubber\"; x: 50; width: 400; k: 2; player: testPlayer } }",
                 QSize(500, 80)));
    QQuickItem *scrubber = find(QStringLiteral("scrubber"));
    // The length counts as 1 rather than 0 when there is no track, so a share of it can still be
    // worked out.
    QCOMPARE(scrubber->property("total").toDouble(), 1.0);
    QCOMPARE(find(QStringLiteral("scrubberFill"))->width(), 10.0);   // a 5-point dot at this scale
    // Nothing plays, so nothing is left: not the second the bar counts it as.
    QCOMPARE(find(QStringLiteral("scrubberElapsed"))->property("text").toString(), QStringLiteral("0:00"));
    QCOMPARE(find(QStringLiteral("scrubberRemaining"))->property("text").toString(), QStringLiteral("-0:00"));
    drag(find(QStringLiteral("scrubberBar")), 0.2, 0.8, false);
    // An invalid QVariant is how an undefined QML value arrives here: the drag has not begun a
    // scrub.
    QCOMPARE(scrubber->property("scrubbing"), QVariant());
    // Lets go of the button that drag() left pressed, so that it does not stay down for the next
    // test.
    QTest::mouseRelease(m_views->window(), Qt::LeftButton, {}, QPoint(300, 10));
    QVERIFY(m_h->engineLog.isEmpty());
}

void LyricsViewsTest::transportDrivesThePlayer()
{
    QVERIFY(make("FullScreenTransport { player: testPlayer; k: 1 }", QSize(400, 120)));
    // Looks the item up at each click.
    auto click = [this](const QString &name) { m_views->click(find(name)); };
    QVERIFY(!find(QStringLiteral("transportPlay"))->isEnabled());
    click(QStringLiteral("transportNext"));      // still acts: nothing to move to
    click(QStringLiteral("transportPrevious"));
    QVERIFY(m_h->engineLog.isEmpty());

    m_h->player->play(QStringLiteral("deezer:album:x"), PlayerHarness::tracks(3, QStringLiteral("deezer")), 0, false);
    QVERIFY(find(QStringLiteral("pauseSymbol")));
    // The pause bars sit exactly in the middle, while the play triangle checked below is moved 2
    // to the right at this scale.
    QCOMPARE(find(QStringLiteral("pauseSymbol"))->property("anchors").value<QObject *>()
                 ->property("horizontalCenterOffset").toDouble(), 0.0);
    click(QStringLiteral("transportPlay"));
    QVERIFY(!m_h->player->isPlaying());
    QQuickItem *play = find(QStringLiteral("playSymbol"));
    QVERIFY(play);
    QCOMPARE(play->property("anchors").value<QObject *>()->property("horizontalCenterOffset").toDouble(), 2.0);

    click(QStringLiteral("transportNext"));
    QTRY_COMPARE(m_h->player->current()->id, QStringLiteral("deezer:t1"));
    // Going on from a paused track starts the next one from 0. The engine is given the id without
    // its "deezer:" part, and the list shows that t0 was started only once.
    QTRY_COMPARE(m_h->deezer->callsStartingWith(QStringLiteral("play:")), QStringList({"play:t0@0", "play:t1@0"}));
    click(QStringLiteral("transportPrevious"));
    QTRY_COMPARE(m_h->player->current()->id, QStringLiteral("deezer:t0"));
}

// Used by both the hardware run and the software run, so that the two pictures are of the same
// scene. An empty image means that the view could not be made.
QImage LyricsViewsTest::grabFullScreenOnceSettled()
{
    Track track = m_lyrics->track(214);
    track.cover = m_lyrics->standin().url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/renderers/600x600.png");
    m_lyrics->lyrics(track, linesEveryTwoSeconds(20, QStringLiteral("Une ligne chantée, la numéro")));
    playAt(track, 21);   // line 9, in the middle of the column
    // The record at rest, so that the picture settles.
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), true);
    if (!make("FullScreenLyrics { player: testPlayer }", QSize(1000, 600)))
        return {};
    // The player's clock stands still: once the backdrop, the record and the lines are in, two
    // grabs a moment apart agree.
    QImage last;
    // Up to 60 grabs, 250 ms apart, so about 15 s at most. The first has nothing to be compared
    // with; if no two in a row agree, the latest is returned.
    for (int i = 0; i < 60; ++i) {
        QTest::qWait(250);
        QImage now = m_views->window()->grabWindow();
        if (!last.isNull() && now == last)
            break;
        last = std::move(now);
    }
    // The setting is shared by the whole process, and the tests that follow expect motion again.
    Defaults::standard().remove(QStringLiteral("reduceMotion"));
    return last;
}

void LyricsViewsTest::grabFullScreen()
{
    // Empty in an ordinary run, which then skips. In the process started by the test below it
    // names the file in which the picture is handed back.
    const QString output = RendererPair::childOutput();
    if (output.isEmpty())
        QSKIP("run by fullScreenLooksAlikeUnderBothRenderers under the software renderer");
    const QImage image = grabFullScreenOnceSettled();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(output));
}

// The blurred cover behind, the record and the lines fading towards the column's edges: the same
// under the software scene graph, which draws no shader effect, as under the hardware path.
void LyricsViewsTest::fullScreenLooksAlikeUnderBothRenderers()
{
    // The process that grabs under the software renderer must not start another one.
    if (!RendererPair::childOutput().isEmpty())
        QSKIP("the software run grabs only");
    const QImage hardware = grabFullScreenOnceSettled();
    QVERIFY(!hardware.isNull());
    QString error;
    // The scene graph's backend is chosen once per process, before the first window, so the
    // software picture needs a process of its own.
    const QImage software = RendererPair::grabUnderSoftware(QStringLiteral("grabFullScreen"), &error);
    QVERIFY2(!software.isNull(), qPrintable(error));
    const QString dir = screenshotFolder();
    // Both pictures are saved before the comparison, so that they are there to look at when it
    // fails.
    RendererPair::sideBySide(hardware, software).save(dir + QStringLiteral("/lyrics-fullscreen-renderers.png"));
    RendererPair::differences(hardware, software).save(dir + QStringLiteral("/lyrics-fullscreen-renderers-differences.png"));
    QCOMPARE(software.size(), hardware.size());
    // A share from 0 to 1 over the whole picture: the limit of 0.01 lets one pixel in a hundred
    // differ.
    const double share = RendererPair::differingShare(hardware, software, hardware.rect());
    QVERIFY2(share <= 0.01, qPrintable(QStringLiteral("%1 % differ").arg(100 * share, 0, 'f', 1)));
}

void LyricsViewsTest::screenshots_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("language");
    // The four values choose the scene and also make up the file's name, so each row needs its own
    // combination or it would overwrite another's picture.
    QTest::newRow("panel, timed, light, fr") << "panel" << "timed" << "light" << "fr";
    QTest::newRow("panel, timed, dark, en") << "panel" << "timed" << "dark" << "en";
    QTest::newRow("panel, busy, light, en") << "panel" << "busy" << "light" << "en";
    QTest::newRow("panel, busy, dark, fr") << "panel" << "busy" << "dark" << "fr";
    QTest::newRow("panel, plain, light, fr") << "panel" << "plain" << "light" << "fr";
    QTest::newRow("full screen, timed, fr") << "fullscreen" << "timed" << "dark" << "fr";
    QTest::newRow("full screen, plain, en") << "fullscreen" << "plain" << "light" << "en";
    QTest::newRow("full screen, failed, en") << "fullscreen" << "failed" << "light" << "en";
    QTest::newRow("full screen, nothing playing, fr") << "fullscreen" << "none" << "dark" << "fr";
}

// PNGs for people to look at (build/artifacts/screenshots/), made when ORBEL_SCREENSHOTS=1.
void LyricsViewsTest::screenshots()
{
    if (qEnvironmentVariableIntValue("ORBEL_SCREENSHOTS") != 1)
        QSKIP("screenshots are made with ORBEL_SCREENSHOTS=1 (tools/screenshots.sh)");
    QFETCH(QString, view);
    QFETCH(QString, lyrics);
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    // Theme and language are set before the view is made, and both are put back at the end of the
    // row.
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);

    Track track = m_lyrics->track(214);
    // The title and cover are changed before the answer is scripted and the track played, so both
    // work with the same track.
    track.title = track.title + QStringLiteral(" (Minuit passé)");
    track.cover = m_lyrics->standin().url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/lyrics-shot.png");
    const QStringList verses{QStringLiteral("Sous les néons de la ville endormie"), QStringLiteral("On danse encore sur nos vieilles mélodies"),
                             QStringLiteral("Le vinyle tourne, la nuit se plie"), QStringLiteral("Et chaque refrain nous ramène ici"),
                             QStringLiteral("Minuit passé, rien ne presse"), QStringLiteral("Garde la cadence, garde la caresse"),
                             QStringLiteral("Les aiguilles dansent à l'envers"), QStringLiteral("On refait le monde au travers")};
    if (lyrics == QLatin1String("timed")) {
        QStringList lrc;
        // Verse i starts at 4 + 4i seconds. At 13 s, where the picture is taken, verse 2 is sung,
        // with two verses above it and others below.
        for (int i = 0; i < verses.size(); ++i)
            lrc.append(QStringLiteral("[00:%1.00]").arg(4 + 4 * i, 2, 10, QLatin1Char('0')) + verses.at(i));
        m_lyrics->lyrics(track, lrc);
    } else if (lyrics == QLatin1String("plain")) {
        m_lyrics->lyrics(track, {}, verses.join('\n'));
    } else if (lyrics == QLatin1String("busy")) {
        m_lyrics->answer(track, 429, "{}");
    } else if (lyrics == QLatin1String("failed")) {
        m_lyrics->answer(track, 500, "{}");
    }
    // Without this call the player has no track, which is the scene of the "none" row.
    if (lyrics != QLatin1String("none"))
        playAt(track, 13);
    if (view == QLatin1String("panel"))
        QVERIFY(make("Rectangle { color: Theme.surface; LyricsPanel { anchors.fill: parent; anchors.margins: 16; player: testPlayer } }",
                     QSize(320, 420)));
    else
        QVERIFY(make("FullScreenLyrics { player: testPlayer }", QSize(1280, 760)));
    QTest::qWait(3000);   // the cover, the record and backdrop made off the GUI thread, the lyrics and their motion

    const QString dir = screenshotFolder();
    // For the first row this gives lyrics-panel-timed-light-fr.png.
    const QString file = dir + QStringLiteral("/lyrics-%1-%2-%3-%4.png").arg(view, lyrics, scheme, language);
    QVERIFY(m_views->window()->grabWindow().save(file));
    // init() does not touch these settings, so they would otherwise carry over to whatever runs
    // next.
    Defaults::standard().remove(QStringLiteral("theme"));
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

QTEST_MAIN(LyricsViewsTest)

#include "tst_LyricsViews.moc"
