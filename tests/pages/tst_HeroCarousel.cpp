// The listen page's carousel as a model: its slides from the library, the 0.1 s beat that turns
// them, what stops the beat, a slide list that shrinks under it, and the greeting and date line;
// and, drawn, a greeting that keeps clear of the cover.
#include "DiscoveryFixture.h"

#include "core/Defaults.h"
#include "core/LibraryCard.h"
#include "pages/HeroCarousel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A beat the test gives by hand; it remembers whether the carousel wants it running.
class ManualTicks : public HeroTickSource
{
public:
    // Only notes what the carousel asked for. beat() emits even when this is false, which lets a
    // test deliver a beat that arrives after the stop.
    void setRunning(bool running) override { m_running = running; }
    bool running() const override { return m_running; }
    void beat(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            emit ticked();
    }

private:
    bool m_running = false;
};

// The kind goes only into the source string. A card made without artwork or count carries nullopt,
// not an empty string or zero, so the rows can tell "unknown" from a real value.
LibraryCard card(const QString &kind, const QString &id, const QString &title, const QString &subtitle = {},
                 std::optional<QString> artwork = std::nullopt, std::optional<qint64> count = std::nullopt,
                 MusicProvider provider = MusicProvider::spotify)
{
    LibraryCard c;
    c.provider = provider;
    c.itemId = id;
    c.source = LibraryCard::makeSource(provider, kind, id);
    c.title = title;
    c.subtitle = subtitle;
    c.artworkUrl = std::move(artwork);
    c.trackCount = count;
    return c;
}

// A well-formed https address: slideArtworkAndSubtitle expects it back unchanged as a QUrl, and
// the drawn test gives it to both albums so that there is a cover to keep clear of.
const QString cover = QStringLiteral("https://img.example/c.jpg");

// One carousel on screen with a hand-driven beat.
struct Fixture
{
    HeroCarousel carousel;
    // Made a child of the carousel in the constructor, so it is destroyed with it and the fixture
    // must not delete it.
    ManualTicks *ticks = new ManualTicks;
    Fixture()
    {
        ticks->setParent(&carousel);
        // The hand-driven source goes in before setShown(true), so the wish to run that showing
        // brings about lands on these ticks. No library is set, which leaves the three fixed
        // slides.
        carousel.setTickSource(ticks);
        carousel.setShown(true);
    }
};

} // namespace

class HeroCarouselTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, so a row that switches to English cannot change
    // the next one. Expected texts are French unless a test sets the language itself.
    void init() { Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr")); }
    // Takes the key out after the last test, so the French set by init() does not stay behind in
    // the defaults.
    void cleanupTestCase() { Defaults::standard().remove(QStringLiteral("language")); }

    void slides_data();
    void slides();
    void slideArtworkAndSubtitle_data();
    void slideArtworkAndSubtitle();
    void turnsOnTheSeventyFirstTick();
    void oneSlideRestartsItsProgress();
    void hoverFreezesAndResumesFromTheSamePoint();
    void beatRunsOnlyOnScreenAndFreeToMove_data();
    void beatRunsOnlyOnScreenAndFreeToMove();
    void reduceMotionStopsRotationButIndicatorsStillSwitch();
    void indicatorOfTheActiveSlideRestartsIt();
    void shrinkingSlideListNeverReadsPastItsEnd();
    void sameLibraryAgainKeepsTheSlides();
    void greeting_data();
    void greeting();
    void dateLine_data();
    void dateLine();
    void greetingKeepsClearOfTheCover_data();
    void greetingKeepsClearOfTheCover();
};

void HeroCarouselTest::slides_data()
{
    QTest::addColumn<QList<LibraryCard>>("albums");
    QTest::addColumn<QList<LibraryCard>>("playlists");
    QTest::addColumn<QStringList>("eyebrows");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("images");
    // How many slides stand for a real library item; the fixed slides carry no card and count as
    // 0.
    QTest::addColumn<int>("withCards");

    // Order matters: the first album is taken as the latest and the second as the one before it.
    // a3 and p2 are there to be passed over.
    const LibraryCard a1 = card("album", "a1", "Latest", "Artist One");
    const LibraryCard a2 = card("album", "a2", "Before", "Artist Two");
    const LibraryCard a3 = card("album", "a3", "Older", "Artist Three");
    const LibraryCard p1 = card("playlist", "p1", "Road", {}, std::nullopt, 12);
    const LibraryCard p2 = card("playlist", "p2", "Second");

    QTest::newRow("albums and a playlist: latest, first playlist, the one before")
        << QList{a1, a2, a3} << QList{p1, p2} << QStringList{"REPRENDRE", "TA PLAYLIST", "À RÉÉCOUTER"}
        << QStringList{"Latest", "Road", "Before"} << QStringList{"158", "550", "827"} << 3;
    QTest::newRow("one album, no playlist") << QList{a1} << QList<LibraryCard>{} << QStringList{"REPRENDRE"}
                                            << QStringList{"Latest"} << QStringList{"158"} << 1;
    // The image follows the slide's role, not its position: the playlist keeps "550" even when it
    // is the only slide.
    QTest::newRow("playlists only") << QList<LibraryCard>{} << QList{p1, p2} << QStringList{"TA PLAYLIST"}
                                    << QStringList{"Road"} << QStringList{"550"} << 1;
    // The third eyebrow differs from the one for a real earlier album: À REDÉCOUVRIR here, À
    // RÉÉCOUTER there.
    QTest::newRow("empty library: the fixed slides")
        << QList<LibraryCard>{} << QList<LibraryCard>{} << QStringList{"REPRENDRE", "TA PLAYLIST", "À REDÉCOUVRIR"}
        << QStringList{"Ta musique, sur une platine", "Golden hour", "Nouveautés"}
        << QStringList{"158", "550", "827"} << 0;
}

void HeroCarouselTest::slides()
{
    QFETCH(QList<LibraryCard>, albums);
    QFETCH(QList<LibraryCard>, playlists);
    QFETCH(QStringList, eyebrows);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, images);
    QFETCH(int, withCards);

    // slidesFor is static, so the choice of slides is tested without a carousel, a clock or a
    // beat.
    const QList<HeroSlide> slides = HeroCarousel::slidesFor(albums, playlists);
    QStringList gotEyebrows, gotTitles, gotImages;
    int cards = 0;
    for (const HeroSlide &slide : slides) {
        gotEyebrows << slide.eyebrow;
        gotTitles << slide.title;
        gotImages << slide.image;
        cards += slide.card ? 1 : 0;
        // Every photograph is part of the application.
        QVERIFY2(!slide.imageUrl().isEmpty(), qPrintable(slide.image));
    }
    // Whole lists are compared, so a missing, extra or misplaced slide fails here as well as a
    // wrong text.
    QCOMPARE(gotEyebrows, eyebrows);
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotImages, images);
    QCOMPARE(cards, withCards);
}

void HeroCarouselTest::slideArtworkAndSubtitle_data()
{
    QTest::addColumn<LibraryCard>("playlist");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QUrl>("artwork");

    QTest::newRow("count of one keeps the plural")
        << card("playlist", "p", "P", {}, cover, 1) << "fr" << "1 titres" << QUrl(cover);
    QTest::newRow("count in English") << card("playlist", "p", "P", {}, cover, 12) << "en" << "12 tracks" << QUrl(cover);
    // The one row whose provider is not card()'s default, so the expected name has to come from
    // the card itself.
    QTest::newRow("no count: the service's name")
        << card("playlist", "p", "P", {}, std::nullopt, std::nullopt, MusicProvider::deezer) << "fr" << "Deezer" << QUrl();
    // The text has no scheme, so it must give an empty QUrl; the count in the subtitle is not
    // affected by it.
    QTest::newRow("artwork that is no URL") << card("playlist", "p", "P", {}, QStringLiteral("not a url"), 3) << "fr"
                                            << "3 titres" << QUrl();
    // This one does parse as a URL, so being well formed is not enough: the scheme decides, and
    // the result is as empty as for no artwork.
    QTest::newRow("artwork of another scheme")
        << card("playlist", "p", "P", {}, QStringLiteral("file:///etc/passwd"), 3) << "fr" << "3 titres" << QUrl();
}

void HeroCarouselTest::slideArtworkAndSubtitle()
{
    QFETCH(LibraryCard, playlist);
    QFETCH(QString, language);
    QFETCH(QString, subtitle);
    QFETCH(QUrl, artwork);
    // Has to come before slidesFor, because the subtitle is already a finished text in the slide
    // it returns.
    Defaults::standard().setValue(QStringLiteral("language"), language);

    const QList<HeroSlide> slides = HeroCarousel::slidesFor({}, {playlist});
    // Also guards the first() calls below: a failed QCOMPARE leaves the function, and first() must
    // not be called on an empty list.
    QCOMPARE(slides.size(), 1);
    QCOMPARE(slides.first().subtitle, subtitle);
    QCOMPARE(slides.first().artworkUrl(), artwork);
    QCOMPARE(slides.first().hasArtwork(), !artwork.isEmpty());
}

// A slide lasts 7 s and a beat adds 0.1 s, but 0.1 has no exact binary form: seventy additions end
// a hair under 7, so the turn comes on beat 71. Counting in whole tenths instead would move it to
// beat 70 and break the tests that rely on 71.
void HeroCarouselTest::turnsOnTheSeventyFirstTick()
{
    Fixture f;
    QVERIFY(f.ticks->running());
    QCOMPARE(f.carousel.count(), 3);

    f.ticks->beat(70);
    QCOMPARE(f.carousel.active(), 0);
    QVERIFY(f.carousel.elapsed() < 7);
    QVERIFY(f.carousel.elapsed() > 6.99);
    QCOMPARE(f.carousel.progress(), f.carousel.elapsed() / 7);

    f.ticks->beat();
    QCOMPARE(f.carousel.active(), 1);
    // Exactly zero: the turn drops whatever ran past 7 s instead of carrying it over. That is why
    // the following slides take 71 beats as well.
    QCOMPARE(f.carousel.elapsed(), 0.0);

    // And again from there, then round to the first.
    f.ticks->beat(71);
    QCOMPARE(f.carousel.active(), 2);
    // Three slides at 71 beats each: after 213 beats the index wraps from 2 to 0.
    f.ticks->beat(71);
    QCOMPARE(f.carousel.active(), 0);
}

void HeroCarouselTest::oneSlideRestartsItsProgress()
{
    Fixture f;
    f.carousel.setLibrary({card("album", "a1", "Only")}, {});
    // Watched only from here, so that a signal caused by the change of library is not counted.
    QSignalSpy active(&f.carousel, &HeroCarousel::activeChanged);
    f.ticks->beat(71);
    QCOMPARE(f.carousel.active(), 0);
    QCOMPARE(f.carousel.elapsed(), 0.0);
    // The wrap from the only slide to itself is no change of index: the progress restarts, but
    // activeChanged stays silent.
    QCOMPARE(active.count(), 0);
}

void HeroCarouselTest::hoverFreezesAndResumesFromTheSamePoint()
{
    Fixture f;
    f.ticks->beat(30);
    const double before = f.carousel.elapsed();

    f.carousel.setPaused(true);
    QVERIFY(!f.ticks->running());
    // A beat that was already on its way changes nothing while the pointer rests.
    f.ticks->beat(100);
    // A hundred beats are more than the 71 a slide needs, so a carousel that still counted them
    // would have turned by now.
    QCOMPARE(f.carousel.elapsed(), before);
    QCOMPARE(f.carousel.active(), 0);

    f.carousel.setPaused(false);
    QVERIFY(f.ticks->running());
    f.ticks->beat(40);
    QCOMPARE(f.carousel.active(), 0);   // 70 beats in all: not yet
    // Beat 71 of those that counted, 30 before the pause and 41 after it: the pause neither added
    // time nor lost any.
    f.ticks->beat();
    QCOMPARE(f.carousel.active(), 1);
}

void HeroCarouselTest::beatRunsOnlyOnScreenAndFreeToMove_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("running");
    // The base case; each row after it changes one condition, and that one alone is enough to keep
    // the beat still.
    QTest::newRow("on screen") << true << false << false << true;
    QTest::newRow("off screen") << false << false << false << false;
    QTest::newRow("hovered") << true << true << false << false;
    QTest::newRow("reduced motion") << true << false << true << false;
}

void HeroCarouselTest::beatRunsOnlyOnScreenAndFreeToMove()
{
    QFETCH(bool, shown);
    QFETCH(bool, paused);
    QFETCH(bool, reduceMotion);
    QFETCH(bool, running);

    // No Fixture here: without setTickSource the carousel uses its own source, and ticking()
    // reports on that one.
    HeroCarousel carousel;
    // The real beat: a timer that must not run for nothing.
    QVERIFY(!carousel.ticking());
    // Both brakes are set before the carousel is shown, so setShown must weigh them and not simply
    // start the timer.
    carousel.setPaused(paused);
    carousel.setReduceMotion(reduceMotion);
    carousel.setShown(shown);
    QCOMPARE(carousel.ticking(), running);
}

void HeroCarouselTest::reduceMotionStopsRotationButIndicatorsStillSwitch()
{
    Fixture f;
    f.ticks->beat(10);
    f.carousel.setReduceMotion(true);
    QVERIFY(!f.ticks->running());
    // Enough for two full turns (142 beats) with 58 left over, had they counted.
    f.ticks->beat(200);
    QCOMPARE(f.carousel.active(), 0);
    // Ten additions of 0.1 do not give exactly 1.0, hence the tolerance. The time gathered before
    // the stop is kept, not cleared.
    QVERIFY(qAbs(f.carousel.elapsed() - 1.0) < 1e-9);

    // A choice by hand does not depend on the beat: it moves the index and clears the second that
    // had gathered, while the ticks stay stopped.
    f.carousel.select(2);
    QCOMPARE(f.carousel.active(), 2);
    QCOMPARE(f.carousel.elapsed(), 0.0);
}

void HeroCarouselTest::indicatorOfTheActiveSlideRestartsIt()
{
    Fixture f;
    f.ticks->beat(50);
    QSignalSpy active(&f.carousel, &HeroCarousel::activeChanged);
    f.carousel.select(0);
    // Five seconds in, choosing the slide already shown starts it over from zero; the index is the
    // same, so no activeChanged follows.
    QCOMPARE(f.carousel.elapsed(), 0.0);
    QCOMPARE(active.count(), 0);
    // Out of range: nothing happens.
    f.ticks->beat(5);
    // With three slides the valid indexes are 0 to 2; these are the nearest ones outside on either
    // side.
    f.carousel.select(3);
    f.carousel.select(-1);
    QCOMPARE(f.carousel.active(), 0);
    // The five beats gave about 0.5 s. A rejected index must not restart the slide either, or this
    // would be 0.
    QVERIFY(f.carousel.elapsed() > 0.4);
}

void HeroCarouselTest::shrinkingSlideListNeverReadsPastItsEnd()
{
    Fixture f;
    // Puts the index as far along as it goes, so that it is out of range as soon as the list gets
    // shorter.
    f.carousel.select(2);   // the third fixed slide
    QCOMPARE(f.carousel.current().title, QStringLiteral("Nouveautés"));

    // The library arrives with a single album: one slide left.
    f.carousel.setLibrary({card("album", "a1", "Only")}, {});
    QCOMPARE(f.carousel.count(), 1);
    // The old index 2 has no slide in a list of one, so it must be brought back before current()
    // reads with it.
    QCOMPARE(f.carousel.active(), 0);
    QCOMPARE(f.carousel.current().title, QStringLiteral("Only"));
    f.ticks->beat(71);
    QCOMPARE(f.carousel.active(), 0);

    // Two slides, the second shown, then the playlist goes away.
    f.carousel.setLibrary({card("album", "a1", "Only")}, {card("playlist", "p", "List")});
    // Here the index is past the end by just one: 1 in a list that shrinks from two slides to one.
    f.carousel.select(1);
    f.carousel.setLibrary({card("album", "a1", "Only")}, {});
    QCOMPARE(f.carousel.current().title, QStringLiteral("Only"));
    const QVariantList slides = f.carousel.slidesList();
    QCOMPARE(slides.size(), 1);
}

void HeroCarouselTest::sameLibraryAgainKeepsTheSlides()
{
    Fixture f;
    const QList<LibraryCard> albums{card("album", "a1", "A"), card("album", "a2", "B"), card("album", "a3", "C")};
    f.carousel.setLibrary(albums, {});
    f.carousel.select(1);
    f.ticks->beat(12);
    // Attached after the first setLibrary, whose change of slides is expected and must not be
    // counted.
    QSignalSpy slides(&f.carousel, &HeroCarousel::slidesChanged);
    // A new library whose first cards are the same: the carousel carries on where it was.
    QList<LibraryCard> more = albums;
    more.append(card("album", "a4", "D"));
    // The list differs but the slides made from it do not, since the new album comes last.
    // Comparing the slides, not the libraries, is what keeps a reload from throwing the listener
    // back to the start.
    f.carousel.setLibrary(more, {});
    QCOMPARE(slides.count(), 0);
    QCOMPARE(f.carousel.active(), 1);
    // Twelve beats give about 1.2 s, so the progress has survived as well as the index.
    QVERIFY(f.carousel.elapsed() > 1.1);
}

// Each limit is tested at its own minute and the one before: 5:00, 12:00 and 18:00. French has no
// separate afternoon, so noon changes only the English text, and the evening runs on past midnight
// until 4:59.
void HeroCarouselTest::greeting_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("english");
    QTest::newRow("4:59") << QTime(4, 59) << "Bonsoir" << "Good evening";
    QTest::newRow("5:00") << QTime(5, 0) << "Bonjour" << "Good morning";
    QTest::newRow("11:59") << QTime(11, 59) << "Bonjour" << "Good morning";
    QTest::newRow("12:00") << QTime(12, 0) << "Bonjour" << "Good afternoon";
    QTest::newRow("17:59") << QTime(17, 59) << "Bonjour" << "Good afternoon";
    QTest::newRow("18:00") << QTime(18, 0) << "Bonsoir" << "Good evening";
    QTest::newRow("23:59") << QTime(23, 59) << "Bonsoir" << "Good evening";
}

// Through the carousel's own clock, as the view reads it.
void HeroCarouselTest::greeting()
{
    QFETCH(QTime, time);
    QFETCH(QString, french);
    QFETCH(QString, english);
    HeroCarousel carousel;
    // The time is captured by value, so the clock gives the same answer at each call, whatever the
    // day the test runs.
    carousel.setClock([time] { return QDateTime(QDate(2025, 3, 3), time); });
    QCOMPARE(carousel.greeting(), french);
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("en"));
    // The language changes while the carousel is alive; the new text is expected after the next
    // tick, not from the setting alone.
    carousel.tick();
    QCOMPARE(carousel.greeting(), english);
}

void HeroCarouselTest::dateLine_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("line");
    // Only the first letter of the line is raised: the month keeps its small letter, as French
    // writes it.
    QTest::newRow("French, first letter raised") << QDate(2025, 3, 3) << false << "Lundi 3 mars";
    // The first of the month is a plain 1, not "1er".
    QTest::newRow("French, first of the month") << QDate(2025, 8, 1) << false << "Vendredi 1 août";
    QTest::newRow("English") << QDate(2025, 3, 3) << true << "Monday, March 3";
    QTest::newRow("English, December") << QDate(2024, 12, 25) << true << "Wednesday, December 25";
}

void HeroCarouselTest::dateLine()
{
    QFETCH(QDate, date);
    QFETCH(bool, english);
    QFETCH(QString, line);
    // The language comes in as an argument, so the French set by init() has no part in the English
    // rows.
    QCOMPARE(HeroCarousel::dateLineFor(date, english), line);
}

void HeroCarouselTest::greetingKeepsClearOfTheCover_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("hour");
    // The page is 444 points wide in the window at its smallest (1100 points), 784 at 1440.
    for (const int width : {444, 784}) {
        for (const QString language : {"fr", "en"}) {
            // One hour for each of the three English greetings; with two widths and two languages
            // that makes twelve rows.
            for (const int hour : {9, 15, 21})
                QTest::addRow("%d wide, %s, %02d:00", width, qPrintable(language), hour) << width << language << hour;
        }
    }
}

// With covers in the slides, the date line and the greeting end at least 24 points before the
// cover's left edge, whole: a long greeting takes smaller type or a second line.
void HeroCarouselTest::greetingKeepsClearOfTheCover()
{
    QFETCH(int, width);
    QFETCH(QString, language);
    QFETCH(int, hour);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    PageWindow window;
    // Nothing may turn while the positions are measured, so the hero is held still from the start.
    QQuickItem *hero = window.make("Hero { running: false; reduceMotion: true }");
    QVERIFY(hero);
    hero->setWidth(width);
    // Both albums have artwork, so the slide on show has a cover whichever of them it is.
    hero->setProperty("recentAlbums", QVariantList{QVariant::fromValue(card("album", "a1", "A", "Artist", cover)),
                                                   QVariant::fromValue(card("album", "a2", "B", "Artist", cover))});
    auto *carousel = hero->findChild<HeroCarousel *>();
    QVERIFY(carousel);
    // A Wednesday in September: the longest date line in English.
    carousel->setClock([hour] { return QDateTime(QDate(2025, 9, 24), QTime(hour, 0)); });
    // Width, albums and clock were all changed after the item was made; the layout has to catch up
    // before anything is measured.
    window.settle();

    QQuickItem *coverItem = nullptr;
    // Several items can bear this name, so only a visible one is taken as the cover to measure
    // against.
    for (QQuickItem *item : PageWindow::findAll(hero, QStringLiteral("heroCover"))) {
        if (item->isVisible())
            coverItem = item;
    }
    QVERIFY(coverItem);
    // Cover and texts are both mapped into the hero's coordinates; their own x values are relative
    // to different parents and could not be compared.
    const qreal coverLeft = coverItem->mapToItem(hero, QPointF()).x();
    for (const char *name : {"dateLine", "greeting"}) {
        QQuickItem *text = PageWindow::find(hero, QString::fromLatin1(name));
        QVERIFY(text);
        // contentWidth is the width of the text as laid out; the item's own width may reach
        // further than its letters do.
        const qreal right = text->mapToItem(hero, QPointF()).x() + text->property("contentWidth").toReal();
        // The extra 0.5 allows for rounding in the layout: with a cover at 300, a text may end at
        // 276.5 at most.
        QVERIFY2(right + 24 <= coverLeft + 0.5,
                 qPrintable(QStringLiteral("%1 \"%2\" ends at %3, the cover starts at %4")
                                .arg(name, text->property("text").toString()).arg(right).arg(coverLeft)));
        // A text cut short with an ellipsis would pass the distance check, so being whole is
        // checked separately.
        QVERIFY2(!text->property("truncated").toBool(), name);
    }
    // Sets a floor to the smaller type: the greeting may shrink to make room, but not below 28
    // pixels.
    QVERIFY(PageWindow::find(hero, QStringLiteral("greeting"))->property("font").value<QFont>().pixelSize() >= 28);
}

// The last test draws in a window, so this needs the application object with a GUI, not the
// guiless one.
QTEST_MAIN(HeroCarouselTest)
#include "tst_HeroCarousel.moc"
