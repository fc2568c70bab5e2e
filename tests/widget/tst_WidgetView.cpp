// The widget's window as the host shows it: each size's layout for what plays, the record's
// geometry, the background choice, the buttons' commands, and screenshots of the three sizes.

#include "WidgetFixtures.h"
#include "common/Screenshots.h"

#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetIntents.h"
#include "WidgetPlacements.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrbelWidgetPlugin)
Q_DECLARE_METATYPE(std::optional<NowPlaying>)

namespace {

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

} // namespace

class WidgetViewTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void layout_data();
    void layout();
    void recordGeometry_data();
    void recordGeometry();
    void backgroundSetsTheScheme_data();
    void backgroundSetsTheScheme();
    void buttonsSendTheirCommands();
    void screenshots_data();
    void screenshots();

private:
    // The host's window over `state`, shown and with its first timeline in place.
    bool open(const std::optional<NowPlaying> &state, const QString &family, bool systemDark = false,
              WidgetBackground background = WidgetBackground::automatic);
    // The visible item of that name (each layout has its own copies; hidden ones are skipped).
    QQuickItem *item(const char *name) const
    {
        const QList<QQuickItem *> found = visibleNamed(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    QList<QQuickItem *> visibleNamed(const char *name, QQuickItem *root = nullptr) const;

    FakeSources m_sources;
    QTemporaryDir m_dir;
    std::unique_ptr<WidgetHost> m_host;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

bool WidgetViewTest::open(const std::optional<NowPlaying> &state, const QString &family, bool systemDark,
                          WidgetBackground background)
{
    m_engine.reset();
    m_host.reset();
    m_sources.state = state;
    m_sources.cover = sampleCover();
    WidgetPlacements placements(m_dir.filePath(QStringLiteral("placements.json")));
    placements.setFamily(QStringLiteral("test"), NowPlayingWidget::familyFromName(family).value_or(WidgetFamily::small));
    placements.setStyle(QStringLiteral("test"), WidgetStyle{background});
    auto *images = new WidgetImages;
    m_host = std::make_unique<WidgetHost>(m_sources.provider(), placements, QStringLiteral("test"), images);
    m_host->setClock([this] { return m_sources.now; });
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImageProvider(QLatin1String(WidgetImages::providerId), images);
    m_engine->setInitialProperties({{QStringLiteral("host"), QVariant::fromValue(m_host.get())},
                                    {QStringLiteral("systemDark"), systemDark}});
    m_engine->load(QUrl(QStringLiteral("qrc:/OrbelWidget/WidgetWindow.qml")));
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    QSignalSpy shown(m_host.get(), &WidgetHost::timelineShown);
    m_host->start();
    // The first timeline may be in place before start() returns.
    return (!shown.isEmpty() || shown.wait(5000)) && QTest::qWaitForWindowExposed(m_window);
}

QList<QQuickItem *> WidgetViewTest::visibleNamed(const char *name, QQuickItem *root) const
{
    QList<QQuickItem *> found;
    if (!root)
        root = m_window ? m_window->contentItem() : nullptr;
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
    NowPlaying playing = sampleSnapshot(true, 10, 1'000'000 + 5);   // `at` ahead of the clock
    NowPlaying noLength = sampleSnapshot(false, 0);
    noLength.duration = 0;
    const std::optional<NowPlaying> none;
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
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.first()->property("text").toString(), title);
    QCOMPARE(visibleNamed("artistText").first()->property("text").toString(), artist);

    const QList<QQuickItem *> playButtons = visibleNamed("playButton");
    QCOMPARE(playButtons.isEmpty(), playSymbol.isEmpty());
    if (!playSymbol.isEmpty()) {
        QCOMPARE(playButtons.size(), 1);
        QCOMPARE(visibleNamed("playSymbol", playButtons.first()).first()->property("name").toString(), playSymbol);
    }
    const QList<QQuickItem *> elapsed = visibleNamed("elapsedText");
    QCOMPARE(elapsed.isEmpty(), times.isEmpty());
    if (!times.isEmpty()) {
        QCOMPARE(elapsed.first()->property("text").toString() + " / "
                     + visibleNamed("totalText").first()->property("text").toString(),
                 times);
        const QQuickItem *fill = visibleNamed("progressFill").first();
        QVERIFY(qAbs(fill->width() / fill->parentItem()->width() - fraction) < 1e-6);
    }
    QCOMPARE(!visibleNamed("shuffleButton").isEmpty(), modes);
    QCOMPARE(!visibleNamed("repeatButton").isEmpty(), modes);
}

void WidgetViewTest::recordGeometry_data()
{
    QTest::addColumn<QString>("vinyl");
    QTest::newRow("default record") << "classic";
    QTest::newRow("artwork") << "artwork";
}

// On a face of 200 points (a large widget of 185.185… points would do; the disc item is resized
// directly): the picture, the label and the hole where the record says.
void WidgetViewTest::recordGeometry()
{
    QFETCH(QString, vinyl);
    NowPlaying state = sampleSnapshot(false);
    state.vinyl = vinyl;
    QVERIFY(open(state, QStringLiteral("large")));
    QQuickItem *disc = item("disc");
    QVERIFY(disc);
    disc->setWidth(200);
    disc->setHeight(200);
    const auto part = [&](const QString &name) {
        const QList<QQuickItem *> found = visibleNamed(name.toLatin1().constData(), disc);
        return found.isEmpty() ? nullptr : found.first();
    };
    const QQuickItem *hole = part("hole");
    QCOMPARE(hole->width(), 7.0);
    QCOMPARE(hole->x(), 96.5);
    if (vinyl == QLatin1String("artwork")) {
        QVERIFY(part("wholeCover"));
        for (int i = 1; i <= 7; ++i) {
            const QQuickItem *groove = part(QStringLiteral("groove%1").arg(i));
            QVERIFY(groove);
            QVERIFY(qAbs(groove->x() - 11.0 * i) < 1e-9);
        }
        return;
    }
    const QQuickItem *label = part("label");
    QVERIFY(qAbs(label->width() - 74) < 1e-9);
    QVERIFY(qAbs(label->x() - 63) < 1e-9);
    QQuickItem *picture = disc->findChild<QQuickItem *>("vinylImage");
    QVERIFY(qAbs(picture->width() - 211.42) < 0.01);
    QVERIFY(qAbs(picture->x() - -5.58) < 0.01);
    QVERIFY(qAbs(picture->y() - -5.48) < 0.01);
    // Without the picture, a near-black ring from the rim to the label.
    if (!picture->isVisible()) {
        const QQuickItem *ring = part("ring");
        QVERIFY(ring);
        QVERIFY(qAbs(ring->property("border").value<QObject *>()->property("width").toDouble() - 63) < 1e-9);
    }
}

void WidgetViewTest::backgroundSetsTheScheme_data()
{
    QTest::addColumn<int>("background");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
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
    QFETCH(bool, systemDark);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    QVERIFY(open(sampleSnapshot(false), QStringLiteral("medium"), systemDark, WidgetBackground(background)));
    QCOMPARE(item("background")->property("color").value<QColor>().rgb(), fill.rgb());
    const QQuickItem *title = item("titleText");
    QCOMPARE(title->property("color").value<QColor>().rgb(), text.rgb());
}

void WidgetViewTest::buttonsSendTheirCommands()
{
    QVERIFY(open(sampleSnapshot(true), QStringLiteral("large")));
    auto *intents = m_engine->singletonInstance<WidgetIntents *>(qmlTypeId("OrbelWidget", 1, 0, "WidgetIntents"));
    QVERIFY(intents);
    QSignalSpy ran(intents, &WidgetIntents::ran);
    QStringList sent;
    for (const char *name : {"previousButton", "playButton", "nextButton", "shuffleButton", "repeatButton"}) {
        QQuickItem *button = item(name);
        QVERIFY2(button && button->isVisible(), name);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    QTRY_COMPARE(ran.size(), 5);
    for (const QList<QVariant> &call : ran)
        sent << call.first().toString();
    QCOMPARE(sent, (QStringList{"previous", "toggle", "next", "shuffle", "repeatOne"}));
}

void WidgetViewTest::screenshots_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("dark");
    for (const char *family : {"small", "medium", "large"}) {
        for (bool playing : {true, false}) {
            for (bool dark : {false, true}) {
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
    QVERIFY(open(playing ? std::optional(state) : std::nullopt, family, dark));
    QTest::qWait(400);   // pictures from the image provider
    const QString dir = screenshotFolder();
    const QImage image = m_window->grabWindow();
    QCOMPARE(image.size(), (NowPlayingWidget::displaySize(*NowPlayingWidget::familyFromName(family)) * m_window->devicePixelRatio()).toSize());
    QVERIFY(image.save(dir + QStringLiteral("/widget-%1-%2-%3.png")
                                 .arg(family, playing ? QStringLiteral("playing") : QStringLiteral("empty"),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light"))));
}

QTEST_MAIN(WidgetViewTest)
#include "tst_WidgetView.moc"
