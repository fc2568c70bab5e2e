// The widget's window as the host shows it: each size's layout for what plays, the disc's face,
// shadow and sheen as the image provider draws them, the background choice and the desktop's
// appearance followed while it shows, the bar and time running between entries, the turn of the
// record, the buttons' commands, and screenshots of the three sizes.

#include "FakePortal.h"
#include "WidgetFixtures.h"
#include "common/Screenshots.h"
#include "core/SystemLanguage.h"

#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetIntents.h"
#include "WidgetPlacements.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cmath>

// Opens the widget's real QML window on fake sources, a fake clock and a fake desktop portal, then
// reads the visible items, sends clicks and keys, and saves pictures. open() builds the chain
// again each time: the provider feeds the host, the host feeds the window, and the image provider
// draws the disc. Time passes for the widget when a case moves the clock in m_sources and then
// ticks, shows due entries or reloads. The drawing cases call the image functions directly and
// need no window. The static QML plugin has to be imported for the engine to find the module.
Q_IMPORT_QML_PLUGIN(OrbelWidgetPlugin)
Q_DECLARE_METATYPE(std::optional<NowPlaying>)

namespace {

// Drawn in code so that the screenshots need no picture file; the gradient and the off-centre
// circle make the cover's turn visible.
QImage sampleCover()
{
    QImage image(240, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 240, 240);
    gradient.setColorAt(0, QColor("#f59e0b"));
    gradient.setColorAt(1, QColor("#be185d"));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor("#fde68a"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(150, 90), 40, 40);
    return image;
}

// A record picture of the widget's "default" geometry: an opaque red disc where the record says,
// clear in the label's circle and around the disc.
QImage redRecord()
{
    const Record record = *Record::forStyle(QStringLiteral("classic"));
    QImage image(int(record.width), int(record.height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two circles in one path: the default odd-even rule leaves the part inside both unfilled,
    // which makes the clear label without a second painting step.
    QPainterPath disc;
    disc.addEllipse(QPointF(record.x, record.y), record.r, record.r);
    disc.addEllipse(QPointF(record.x, record.y), record.r * record.label, record.r * record.label);
    painter.fillPath(disc, Qt::red);
    return image;
}

QImage plainCover(const QColor &color)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Compares each channel, alpha included, within a few steps of 255, enough for rounding in scaling
// and blending.
bool near(const QColor &found, const QColor &expected, int tolerance = 3)
{
    return std::abs(found.red() - expected.red()) <= tolerance && std::abs(found.green() - expected.green()) <= tolerance
        && std::abs(found.blue() - expected.blue()) <= tolerance && std::abs(found.alpha() - expected.alpha()) <= tolerance;
}

// The point `radius` pixels from `centre` at `degrees` clockwise from the right.
QPoint around(QPointF centre, double radius, double degrees)
{
    // Image rows grow downwards, so a positive angle goes clockwise: 90° is below the centre.
    const double a = degrees * M_PI / 180;
    return QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)).toPoint();
}

} // namespace

// Qt Test runs initTestCase once, then each row of each case followed by cleanup. The portal, the
// sources and the temporary folder live through all rows, while the host and the window belong to
// a single one.
class WidgetViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void layout_data();
    void layout();
    void face_data();
    void face();
    void shadowAndSheen();
    void backgroundSetsTheScheme_data();
    void backgroundSetsTheScheme();
    void automaticFollowsTheDesktopWhileShown();
    void barAndTimeRunBetweenEntries();
    void entryThatDoesNotTurnStopsATurn();
    void buttonsSendTheirCommands();
    void menuFitsTheWindow_data();
    void menuFitsTheWindow();
    void screenshots_data();
    void screenshots();

private:
    // The host's window over `state` on a desktop of that appearance, shown and with its first
    // timeline in place.
    bool open(const std::optional<NowPlaying> &state, const QString &family, bool desktopDark = false,
              WidgetBackground background = WidgetBackground::automatic);
    // The desktop's appearance, through the portal; waits until the host has it.
    void setDesktop(bool dark);
    // The visible item of that name (each layout has its own copies; hidden ones are skipped).
    QQuickItem *item(const char *name) const
    {
        // The search lists a parent before its children, so the first match is the outermost
        // visible one.
        const QList<QQuickItem *> found = visibleNamed(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    QList<QQuickItem *> visibleNamed(const char *name, QQuickItem *root = nullptr) const;
    // A missing item reads as empty text, so a comparison fails with a message instead of crashing
    // on a null pointer.
    QString text(const char *name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    // The filled share of the bar's track, from 0 to 1. Without a visible bar it is −1, which no
    // expected share can match.
    double fill() const
    {
        const QQuickItem *bar = item("progressFill");
        return bar ? bar->width() / bar->parentItem()->width() : -1;
    }

    std::unique_ptr<FakePortal> m_portal;
    FakeSources m_sources;
    QTemporaryDir m_dir;
    // Declared before the engine, so it is destroyed after it: the window's bindings read the host
    // for as long as they exist.
    std::unique_ptr<WidgetHost> m_host;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here: the window is the engine's root object and goes with it.
    QQuickWindow *m_window = nullptr;
};

void WidgetViewTest::initTestCase()
{
    // The widget's texts follow the desktop's language: these cases read them in French.
    setPreferredLanguagesForTesting(QStringList{QStringLiteral("fr-FR")});
    m_portal = std::make_unique<FakePortal>(FakePortal::light);
    // Without the portal each later wait for the desktop's appearance would run into its time
    // limit, so this stops the run at once with the reason.
    QVERIFY2(m_portal->isServing(), "the fake portal is on this test's own session bus");
}

void WidgetViewTest::setDesktop(bool dark)
{
    // With no host yet only the portal changes. With one, the wait below returns once the host has
    // seen the change, or fails the case after five seconds.
    m_portal->setScheme(dark ? FakePortal::dark : FakePortal::light);
    if (m_host)
        QTRY_COMPARE_WITH_TIMEOUT(m_host->systemDark(), dark, 5000);
}

bool WidgetViewTest::open(const std::optional<NowPlaying> &state, const QString &family, bool desktopDark,
                          WidgetBackground background)
{
    // The old window goes before the host its bindings read. Cases that open twice rely on this
    // order too.
    m_engine.reset();
    m_host.reset();
    m_sources.state = state;
    m_sources.cover = sampleCover();
    // The placement is written for this one widget before the host is built from it, in the
    // temporary folder and so apart from the user's own placements.
    WidgetPlacements placements(m_dir.filePath(QStringLiteral("placements.json")));
    placements.setFamily(QStringLiteral("test"), NowPlayingWidget::familyFromName(family).value_or(WidgetFamily::small));
    placements.setStyle(QStringLiteral("test"), WidgetStyle{background});
    // One object with two users: the host receives the pointer here, and the engine takes
    // ownership when it is added as an image provider, so it is not deleted here.
    auto *images = new WidgetImages;
    m_host = std::make_unique<WidgetHost>(m_sources.provider(), placements, QStringLiteral("test"), images);
    // Must come before start(), or the first timeline would be dated by the real clock while the
    // snapshot uses the fake one.
    m_host->setClock([this] { return m_sources.now; });
    setDesktop(desktopDark);
    // A failed check inside setDesktop leaves only that function, so the failure has to be looked
    // up here to stop opening.
    if (QTest::currentTestFailed())
        return false;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImageProvider(QLatin1String(WidgetImages::providerId), images);
    // Initial properties apply to what is loaded afterwards, so the host is handed over before
    // load() and is there when the first bindings run.
    m_engine->setInitialProperties({{QStringLiteral("host"), QVariant::fromValue(m_host.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/OrbelWidget/WidgetWindow.qml")));
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    // Watches before start(), since a signal sent during that call would otherwise be missed and
    // the wait would run out.
    QSignalSpy shown(m_host.get(), &WidgetHost::timelineShown);
    m_host->start();
    // The first timeline may be in place before start() returns.
    return (!shown.isEmpty() || shown.wait(5000)) && QTest::qWaitForWindowExposed(m_window);
}

QList<QQuickItem *> WidgetViewTest::visibleNamed(const char *name, QQuickItem *root) const
{
    QList<QQuickItem *> found;
    // Without a starting item the search covers the whole window, or nothing if no window is open.
    if (!root)
        root = m_window ? m_window->contentItem() : nullptr;
    // An item that is not visible hides all it contains, so its whole branch is skipped. This
    // keeps the copies in the other sizes' layouts out of the result.
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == QLatin1String(name))
        found << root;
    for (QQuickItem *child : root->childItems())
        found << visibleNamed(name, child);
    return found;
}

void WidgetViewTest::cleanup()
{
    // Runs after failed rows as well, so each row starts without a window. The engine goes first
    // because its window reads the host.
    m_engine.reset();
    m_window = nullptr;
    m_host.reset();
}

void WidgetViewTest::layout_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<std::optional<NowPlaying>>("state");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("playSymbol");   // empty: no play button
    QTest::addColumn<QString>("times");        // "elapsed / total", empty: no progress
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("modes");

    NowPlaying paused = sampleSnapshot(false, 83);
    // Five seconds ahead of the clock, so the widget has to show 10 − 5 = 5 seconds and not 10.
    NowPlaying playing = sampleSnapshot(true, 10, 1'000'000 + 5);   // `at` ahead of the clock
    NowPlaying noLength = sampleSnapshot(false, 0);
    noLength.duration = 0;
    const std::optional<NowPlaying> none;
    // With nothing playing the texts are replaced, and both the play button and the progress are
    // gone, not merely empty.
    QTest::newRow("small, nothing") << "small" << none << "Rien en lecture" << "Orbel" << "" << "" << 0.0 << false;
    QTest::newRow("small, playing") << "small" << std::optional(playing) << "Nuit d'été" << "Lune Rousse"
                                    << "pause.fill" << "" << 0.0 << false;
    QTest::newRow("medium, paused at 83 of 200")
        << "medium" << std::optional(paused) << "Nuit d'été" << "Lune Rousse" << "play.fill" << "1:23 / 3:20"
        << 0.415 << false;
    QTest::newRow("medium, nothing") << "medium" << none << "Rien en lecture" << "Orbel" << "" << "" << 0.0 << false;
    QTest::newRow("large, playing with `at` ahead")
        << "large" << std::optional(playing) << "Nuit d'été" << "Lune Rousse" << "pause.fill" << "0:05 / 3:20"
        << 0.025 << true;
    // A track without a length has no total and no share to show, so the progress is left out
    // while the buttons stay.
    QTest::newRow("large, no length") << "large" << std::optional(noLength) << "Nuit d'été" << "Lune Rousse"
                                      << "play.fill" << "" << 0.0 << true;
}

void WidgetViewTest::layout()
{
    QFETCH(QString, family);
    QFETCH(std::optional<NowPlaying>, state);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, playSymbol);
    QFETCH(QString, times);
    QFETCH(double, fraction);
    QFETCH(bool, modes);
    QVERIFY(open(state, family));

    const QList<QQuickItem *> titles = visibleNamed("titleText");
    // Exactly one title means that exactly one size's layout is visible.
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.first()->property("text").toString(), title);
    QCOMPARE(visibleNamed("artistText").first()->property("text").toString(), artist);

    const QList<QQuickItem *> playButtons = visibleNamed("playButton");
    // Compares presence first, so a button that should not be there fails as clearly as a missing
    // one.
    QCOMPARE(playButtons.isEmpty(), playSymbol.isEmpty());
    if (!playSymbol.isEmpty()) {
        QCOMPARE(playButtons.size(), 1);
        // Looked up inside the button, so a symbol elsewhere in the window cannot stand in for it.
        QCOMPARE(visibleNamed("playSymbol", playButtons.first()).first()->property("name").toString(), playSymbol);
    }
    const QList<QQuickItem *> elapsed = visibleNamed("elapsedText");
    QCOMPARE(elapsed.isEmpty(), times.isEmpty());
    if (!times.isEmpty()) {
        QCOMPARE(text("elapsedText") + " / " + text("totalText"), times);
        // A share of item widths is subject to rounding, so it is compared within a margin; the
        // wait is not needed, as the first timeline is already in place.
        QVERIFY(qAbs(fill() - fraction) < 1e-6);
    }
    QCOMPARE(!visibleNamed("shuffleButton").isEmpty(), modes);
    QCOMPARE(!visibleNamed("repeatButton").isEmpty(), modes);

    // The record shows its face, drawn for this timeline.
    const QQuickItem *face = item("face");
    QVERIFY(face);
    // The slash ends the face's own part of the address: without it, a face numbered 1 would also
    // match one numbered 12.
    QTRY_VERIFY(face->property("source").toString().startsWith(m_host->entryMap().value("face").toString() + u'/'));
    QCOMPARE(face->property("status").toInt(), 1);   // Image.Ready
}

void WidgetViewTest::face_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("vinyl");
    QTest::addColumn<bool>("cover");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<QColor>>("colours");

    const QColor clear(0, 0, 0, 0);
    const QColor red(Qt::red);
    const QColor green(Qt::green);
    // The hole and the ring are greys given as shares of full brightness: 0.92 is about 235 of
    // 255, and 0.08 about 20.
    const QColor hole = QColor::fromRgbF(0.92f, 0.92f, 0.92f);
    const QColor ring = QColor::fromRgbF(0.08f, 0.08f, 0.08f);
    const QPointF c(100, 100);
    // The picture's disc exactly covers the face: all round its rim it is the record's, not clear.
    QList<QPoint> rim;
    QList<QColor> rimColours;
    for (int degrees = 0; degrees < 360; degrees += 45) {
        // Three pixels inside the rim of a face with radius 100. If the picture were scaled by its
        // full width instead of its disc, these points would fall in its clear border.
        rim << around(c, 97, degrees);
        rimColours << red;
    }
    // The label's radius is 37. (100, 70) lies 30 from the centre and shows the cover, (100, 60)
    // lies 40 away and shows the record. The corners are about 140 away, outside the disc.
    QTest::newRow("the default record on a face of 200")
        << "classic" << true << true << 1.0
        << (QList<QPoint>{{1, 1}, {198, 198}, {100, 100}, {100, 70}, {100, 60}} + rim)
        << (QList<QColor>{clear, clear, hole, green, red} + rimColours);
    // (100, 62) is 38 from the centre, just outside the label, and already has the ring's colour.
    // The ring thus runs from the label out to the rim.
    QTest::newRow("its picture missing: a ring around the label")
        << "classic" << false << true << 1.0
        << QList<QPoint>{{100, 10}, {100, 62}, {100, 70}, {100, 100}, {1, 1}}
        << QList<QColor>{ring, ring, green, hole, clear};
    // Both points lie 35 from the centre, inside the label, one above and one below: the grey gets
    // darker downwards.
    QTest::newRow("no cover: the grey label")
        << "classic" << false << false << 1.0
        << QList<QPoint>{{100, 65}, {100, 135}}
        << QList<QColor>{QColor::fromRgbF(0.484f, 0.484f, 0.484f), QColor::fromRgbF(0.366f, 0.366f, 0.366f)};
    // On a face of 200 points at 4 pixels a point: grooves 0.6 points wide, inset by 11, 22… points.
    QTest::newRow("artwork: the cover with its grooves")
        << "artwork" << false << true << 4.0
        << QList<QPoint>{{400, 43}, {400, 50}, {400, 87}, {400, 4 * 77 - 1}, {400, 400}, {3, 3}}
        << QList<QColor>{QColor(0, 214, 0), green, QColor(0, 214, 0), QColor(0, 214, 0), hole, clear};
}

// The face the image provider draws: the label, the picture over it, the fallbacks and the hole.
void WidgetViewTest::face()
{
    QFETCH(QString, style);
    QFETCH(bool, vinyl);
    QFETCH(bool, cover);
    QFETCH(double, ratio);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QColor>, colours);
    // A null image stands for a missing picture or cover, and a style without a record leaves the
    // first part empty. These select the fallbacks.
    WidgetImages::DiscParts parts{Record::forStyle(style), vinyl ? redRecord() : QImage(),
                                  cover ? plainCover(Qt::green) : QImage()};
    const QImage face = WidgetImages::face(parts, 200, ratio);
    // The size is given in points, and the image comes back in pixels: 200 at a ratio of 4 is 800
    // wide.
    QCOMPARE(face.size(), QSize(int(200 * ratio), int(200 * ratio)));
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QColor found = face.pixelColor(points[i]);
        // The message names the point and both colours, as a failed comparison in a loop would not
        // say which point it was.
        QVERIFY2(near(found, colours[i]), qPrintable(QStringLiteral("at %1, %2: %3 (alpha %4), not %5")
                                                         .arg(points[i].x()).arg(points[i].y()).arg(found.name())
                                                         .arg(found.alpha()).arg(colours[i].name())));
    }
}

void WidgetViewTest::shadowAndSheen()
{
    // The shadow: 35 % black under the disc, half that at its rim, nothing a blur's reach beyond.
    const QImage shadow = WidgetImages::shadow(200, 1);
    // The shadow needs 14 pixels around the disc for its blur, 200 + 2 × 14 = 228, so its centre
    // is at 114.
    QCOMPARE(shadow.size(), QSize(228, 228));
    const QPointF centre(114, 114);
    // 35 % of 255 is 89.25; one step is allowed for rounding.
    QVERIFY(std::abs(shadow.pixelColor(114, 114).alpha() - 89) <= 1);
    // The rim lies between the pixels 99.5 and 100.5 from the centre.
    const int rim = (shadow.pixelColor(213, 114).alpha() + shadow.pixelColor(214, 114).alpha()) / 2;
    QVERIFY2(std::abs(rim - 45) <= 2, qPrintable(QString::number(rim)));
    // 112 from the centre is 12 beyond the rim and still inside the image, so the shadow has faded
    // out before its edge and is not cut off.
    QVERIFY(shadow.pixelColor(around(centre, 112, 200)).alpha() <= 1);

    // The sheen: white at 9 % at 95° and 275°, nothing half-way between them, nothing off the disc.
    const QImage sheen = WidgetImages::sheen(200, 1);
    const QPointF middle(100, 100);
    // The two angles are opposite each other, so both bright bands of the sheen are checked. 9 %
    // of 255 is about 23.
    for (double degrees : {95.0, 275.0}) {
        const QColor at = sheen.pixelColor(around(middle, 80, degrees));
        QVERIFY2(std::abs(at.alpha() - 23) <= 1 && at.red() == 255, qPrintable(QString::number(degrees)));
    }
    // 5° and 185° are each a quarter turn from the bands, where the sheen must have faded to
    // nothing.
    QCOMPARE(sheen.pixelColor(around(middle, 80, 5)).alpha(), 0);
    QCOMPARE(sheen.pixelColor(around(middle, 80, 185)).alpha(), 0);
    QCOMPARE(sheen.pixelColor(1, 1).alpha(), 0);
}

void WidgetViewTest::backgroundSetsTheScheme_data()
{
    // The choice travels as a number in the rows and is turned back into the enum when the window
    // is opened.
    QTest::addColumn<int>("background");
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    // 0.11 is 28 of 255 in each channel, #1c1c1c. The automatic dark below is #1c1c1e, so the two
    // darks tell a chosen background from a followed one.
    QTest::newRow("dark on a light desktop") << int(WidgetBackground::dark) << false << QColor::fromRgbF(0.11f, 0.11f, 0.11f)
                                             << QColor(Qt::white);
    QTest::newRow("light on a dark desktop") << int(WidgetBackground::light) << true << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("automatic, dark desktop") << int(WidgetBackground::automatic) << true << QColor("#1c1c1e")
                                             << QColor(Qt::white);
    QTest::newRow("automatic, light desktop") << int(WidgetBackground::automatic) << false << QColor(Qt::white)
                                              << QColor(Qt::black);
}

void WidgetViewTest::backgroundSetsTheScheme()
{
    QFETCH(int, background);
    QFETCH(bool, desktopDark);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    QVERIFY(open(sampleSnapshot(false), QStringLiteral("medium"), desktopDark, WidgetBackground(background)));
    // rgb() reduces both colours to eight bits a channel. Comparing the QColor values themselves
    // could fail on how each was made, though they look the same.
    QCOMPARE(item("background")->property("color").value<QColor>().rgb(), fill.rgb());
    QCOMPARE(item("titleText")->property("color").value<QColor>().rgb(), text.rgb());
}

// The desktop turns dark and light again while the widget shows: "Comme le système" follows it
// at once, without a new timeline; a widget set to "Clair" stays light.
void WidgetViewTest::automaticFollowsTheDesktopWhileShown()
{
    QVERIFY(open(sampleSnapshot(false), QStringLiteral("medium"), false));
    // Background and text are read together, so a change that reaches only one of them does not
    // pass.
    const auto colours = [this] {
        return std::pair{item("background")->property("color").value<QColor>().rgb(),
                         item("titleText")->property("color").value<QColor>().rgb()};
    };
    // Taken after the first timeline, so what matters below is whether the number grows.
    const int requests = m_host->requests();
    QCOMPARE(colours(), std::pair(QColor(Qt::white).rgb(), QColor(Qt::black).rgb()));
    setDesktop(true);
    // Waits for both colours, because the host knowing the new appearance does not mean that the
    // bindings have caught up.
    QTRY_COMPARE(colours(), std::pair(QColor("#1c1c1e").rgb(), QColor(Qt::white).rgb()));
    setDesktop(false);
    QTRY_COMPARE(colours(), std::pair(QColor(Qt::white).rgb(), QColor(Qt::black).rgb()));
    QCOMPARE(m_host->requests(), requests);

    m_host->setBackground(QStringLiteral("light"));
    // The choice must have reached the entry on show before the desktop turns dark, or the
    // automatic background would still be followed.
    QTRY_COMPARE(m_host->entryMap().value("background").toString(), QStringLiteral("light"));
    setDesktop(true);
    // Nothing should change here, so there is no signal to wait for: the pause gives a wrong
    // change time to appear.
    QTest::qWait(100);
    QCOMPARE(colours(), std::pair(QColor(Qt::white).rgb(), QColor(Qt::black).rgb()));
}

// While a track plays the bar and the time run on the host's clock, not only when an entry comes,
// and stop at the end of the track; paused, nothing runs.
void WidgetViewTest::barAndTimeRunBetweenEntries()
{
    QVERIFY(open(sampleSnapshot(true, 83, m_sources.now), QStringLiteral("medium")));
    QCOMPARE(text("elapsedText"), QStringLiteral("1:23"));
    QVERIFY(qAbs(fill() - 83.0 / 200) < 1e-6);
    // The item that holds the bar also has the tick function and its ticker, so both are reached
    // from the bar's track.
    QObject *block = item("progressTrack")->parentItem();
    QObject *ticker = block->findChild<QObject *>(QStringLiteral("ticker"));
    QVERIFY(ticker);
    QVERIFY(ticker->property("running").toBool());

    // Half-way to the next entry, then past it, with no entry shown in between.
    m_sources.now += 0.5;
    // Calls the tick by hand, so the result depends on the fake clock and not on when the ticker
    // fires. It returns false if there is no such function.
    QVERIFY(QMetaObject::invokeMethod(block, "tick"));
    QVERIFY(qAbs(fill() - 83.5 / 200) < 1e-6);
    QCOMPARE(text("elapsedText"), QStringLiteral("1:23"));
    // 84.5 seconds in all. The host is not asked for its due entries, so the new time can only
    // come from the clock.
    m_sources.now += 1;
    QVERIFY(QMetaObject::invokeMethod(block, "tick"));
    QCOMPARE(text("elapsedText"), QStringLiteral("1:24"));
    QVERIFY(qAbs(fill() - 84.5 / 200) < 1e-6);

    // Past the end of the track: full, and nothing wakes any more.
    m_sources.now += 500;
    // 584.5 seconds would be far past the end: the position is held at 200, which makes 3:20 and a
    // full bar.
    QVERIFY(QMetaObject::invokeMethod(block, "tick"));
    QCOMPARE(text("elapsedText"), QStringLiteral("3:20"));
    QCOMPARE(fill(), 1.0);
    QVERIFY(!ticker->property("running").toBool());

    QVERIFY(open(sampleSnapshot(false, 83), QStringLiteral("medium")));
    // The second open() replaced the window, so the earlier pointers are dead and the block is
    // looked up again.
    block = item("progressTrack")->parentItem();
    QVERIFY(!block->findChild<QObject *>(QStringLiteral("ticker"))->property("running").toBool());
}

// A seek while the record turns: the new timeline's first entry does not turn, and the record
// shows its new angle at once instead of finishing the old turn.
void WidgetViewTest::entryThatDoesNotTurnStopsATurn()
{
    QVERIFY(open(sampleSnapshot(true, 83, m_sources.now), QStringLiteral("large")));
    QQuickItem *face = item("face");
    QObject *turning = item("disc")->findChild<QObject *>(QStringLiteral("turning"));
    QVERIFY(face && turning);
    // 83 × 90 = 7470°, and no entry has turned the record yet. The case starts from this resting
    // angle.
    QTRY_COMPARE(face->rotation(), 83.0 * 90);

    m_sources.now += 1;
    // Waiting until the turn really runs matters: otherwise the reload below would find nothing to
    // stop and the case would pass without testing it.
    m_host->showDueEntries();   // the second entry turns the record a quarter turn
    QTRY_VERIFY(turning->property("running").toBool());

    m_sources.now += 0.25;
    // The new position comes while the turn is still under way, with its time taken from the clock
    // just moved.
    m_sources.state = sampleSnapshot(true, 10, m_sources.now);
    // Created after open(), so it sees the reloaded timeline and not the first.
    QSignalSpy shown(m_host.get(), &WidgetHost::timelineShown);
    m_host->reload();
    QVERIFY(shown.wait(5000));
    QVERIFY(!m_host->current().spins);
    QTRY_VERIFY(!turning->property("running").toBool());
    // 10 × 90 = 900°. The angle is compared without waiting, as it must be right at the moment the
    // turn has stopped.
    QCOMPARE(face->rotation(), 10.0 * 90);
}

void WidgetViewTest::buttonsSendTheirCommands()
{
    QVERIFY(open(sampleSnapshot(true), QStringLiteral("large")));
    // The engine keeps one object for each QML singleton, so this is the very one the buttons
    // call.
    auto *intents = m_engine->singletonInstance<WidgetIntents *>(qmlTypeId("OrbelWidget", 1, 0, "WidgetIntents"));
    QVERIFY(intents);
    QSignalSpy ran(intents, &WidgetIntents::ran);
    QStringList sent;
    // The large size is used because it alone has all five buttons. The order of the names is the
    // order of the commands expected at the end.
    for (const char *name : {"previousButton", "playButton", "nextButton", "shuffleButton", "repeatButton"}) {
        QQuickItem *button = item(name);
        QVERIFY2(button && button->isVisible(), name);
        // The click goes to the window, so the button's centre is first converted from its own
        // coordinates to the scene's.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // Waits for all five before reading them, and a click that ran two commands or none would give
    // a different list.
    QTRY_COMPARE(ran.size(), 5);
    for (const QList<QVariant> &call : ran)
        sent << call.first().toString();
    QCOMPARE(sent, (QStringList{"previous", "toggle", "next", "shuffle", "repeatOne"}));
}

void WidgetViewTest::menuFitsTheWindow_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    // Three sizes, two languages and two appearances make 12 rows. The languages matter because
    // the length of the entries differs.
    for (const char *family : {"small", "medium", "large"}) {
        for (const char *language : {"fr", "en"}) {
            for (bool dark : {false, true}) {
                QTest::addRow("%s %s %s", family, language, dark ? "dark" : "light")
                    << QString::fromLatin1(family) << QString::fromLatin1(language) << dark;
            }
        }
    }
}

// The host's menu, opened from the keyboard, shows every entry whole with room to spare from each
// edge of the window, "Fermer" included, in the smallest window too. Pictures for people to look
// at: build/artifacts/screenshots/widget-menu-<size>-<scheme>-<language>.png.
void WidgetViewTest::menuFitsTheWindow()
{
    QFETCH(QString, family);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    // Set before open(), as the window reads its texts when it is loaded.
    setPreferredLanguagesForTesting(QStringList{language == QLatin1String("en") ? QStringLiteral("en-US") : QStringLiteral("fr-FR")});
    // Goes back to French on each way out, including a failed check, so that later cases do not
    // run in English.
    const auto french = qScopeGuard([] { setPreferredLanguagesForTesting(QStringList{QStringLiteral("fr-FR")}); });
    QVERIFY(open(sampleSnapshot(false, 83, m_sources.now), family, dark));
    m_window->requestActivate();
    // The key goes to the item with focus, which needs an active window. The long limit leaves a
    // slow window system time.
    QVERIFY(QTest::qWaitForWindowActive(m_window, 20000));
    QTest::keyClick(m_window, Qt::Key_Menu);
    QObject *menu = m_window->findChild<QObject *>(QStringLiteral("hostMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());

    const QRectF window(QPointF(0, 0), QSizeF(m_window->size()));
    const QRectF shown(menu->property("x").toReal(), menu->property("y").toReal(), menu->property("width").toReal(),
                       menu->property("height").toReal());
    // Four pixels are taken from each side, so a menu that only just touches an edge fails too.
    const QRectF inner = window.adjusted(4, 4, -4, -4);
    QVERIFY2(inner.contains(shown), qPrintable(QStringLiteral("menu at %1,%2 %3×%4 in %5×%6")
                                                   .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                                   .arg(window.width()).arg(window.height())));
    // Not squeezed: its list shows every entry without scrolling.
    auto *list = qvariant_cast<QQuickItem *>(menu->property("contentItem"));
    QVERIFY(list);
    // A list taller than its frame would scroll and hide entries though the menu itself fits the
    // window. Half a pixel is allowed for rounding.
    QVERIFY2(list->property("contentHeight").toReal() <= list->height() + 0.5,
             qPrintable(QStringLiteral("%1 of entries in %2").arg(list->property("contentHeight").toReal()).arg(list->height())));
    auto *close = m_window->findChild<QQuickItem *>(QStringLiteral("closeEntry"));
    QVERIFY(close);
    // Converted to the scene to compare it with the window. In a window 170 high the entry must
    // end at 166 or above.
    const QRectF closeRect = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
    QVERIFY2(closeRect.bottom() <= window.bottom() - 4,
             qPrintable(QStringLiteral("\"Fermer\" ends at %1 of %2").arg(closeRect.bottom()).arg(window.height())));
    QCOMPARE(close->property("text").toString(), language == QLatin1String("en") ? QStringLiteral("Close") : QStringLiteral("Fermer"));

    // The wait above covers the menu's state; this one lets its picture settle before it is
    // grabbed.
    QTest::qWait(300);   // the menu's opening transition
    const QImage image = m_window->grabWindow();
    QVERIFY(image.save(screenshotFolder() + QStringLiteral("/widget-menu-%1-%2-%3.png")
                                               .arg(family, dark ? QStringLiteral("dark") : QStringLiteral("light"), language)));
}

void WidgetViewTest::screenshots_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("dark");
    for (const char *family : {"small", "medium", "large"}) {
        for (bool playing : {true, false}) {
            for (bool dark : {false, true}) {
                // The row's name is put together from all three values, so a failure names the
                // size, the state and the appearance.
                QTest::addRow("%s %s %s", family, playing ? "playing" : "empty", dark ? "dark" : "light")
                    << QString::fromLatin1(family) << playing << dark;
            }
        }
    }
}

// PNGs for people to look at (build/artifacts/screenshots/widget-<size>-<state>-<scheme>.png).
void WidgetViewTest::screenshots()
{
    QFETCH(QString, family);
    QFETCH(bool, playing);
    QFETCH(bool, dark);
    NowPlaying state = sampleSnapshot(true, 83, m_sources.now);
    state.shuffle = true;
    // The "empty" rows open with no snapshot at all, so they picture the widget with nothing
    // playing.
    QVERIFY(open(playing ? std::optional(state) : std::nullopt, family, dark));
    // The pictures of the disc arrive on their own time. Grabbing before the face, the shadow and
    // the sheen are there would save an incomplete record.
    QTRY_VERIFY(item("face")->property("source").toString().startsWith(m_host->entryMap().value("face").toString() + u'/'));
    QTRY_COMPARE(item("discShadow")->property("status").toInt(), 1);
    QTRY_COMPARE(item("sheen")->property("status").toInt(), 1);
    const QString dir = screenshotFolder();
    const QImage image = m_window->grabWindow();
    // The grabbed image is in device pixels, so the size in points is multiplied by the screen's
    // ratio: at 2 it is twice as wide and high.
    QCOMPARE(image.size(), (NowPlayingWidget::displaySize(*NowPlayingWidget::familyFromName(family)) * m_window->devicePixelRatio()).toSize());
    QVERIFY(image.save(dir + QStringLiteral("/widget-%1-%2-%3.png")
                                 .arg(family, playing ? QStringLiteral("playing") : QStringLiteral("empty"),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light"))));
}

int main(int argc, char **argv)
{
    // Must come before the application is created, so that whatever opens the session bus
    // afterwards finds the test's own and not the user's desktop. This is why main is written out
    // here instead of using Qt Test's macro.
    runOnABusOfItsOwn(argc, argv);
    QGuiApplication app(argc, argv);
    // Declared after the application, so the window and the host it may still hold are destroyed
    // before it.
    WidgetViewTest test;
    // Gives Qt Test the path of this source file, which its ready-made main would otherwise have
    // set.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WidgetView.moc"
