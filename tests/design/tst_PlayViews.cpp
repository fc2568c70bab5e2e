// The play button and a track table driving the real Player (with fake engines), through
// clicks on a window: what reaches the engine, and what the views show back.
#include "common/FakePlaybackEngine.h"
#include "playback/Player.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Qt Test calls init before and cleanup after each test slot, so both tests start with a fresh
// player, QML engine and window.
class PlayViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void playButtonStartsPausesResumes();
    void trackRowPlaysFromItsPositionThenToggles();

private:
    std::unique_ptr<QQuickItem> make(const QByteArray &qml);
    // A null point, which includes an explicit (0, 0), means the centre of the item.
    void click(QQuickItem *item, QPointF at = {});
    QString shownIcon(QQuickItem *button);

    std::unique_ptr<PlayerHarness> m_harness;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

void PlayViewsTest::init()
{
    m_harness = std::make_unique<PlayerHarness>();
    m_harness->backendLists.insert(QStringLiteral("spotify:album:a"), PlayerHarness::tracks(3));
    m_harness->create();
    m_engine = std::make_unique<QQmlEngine>();
    // Lets "import Orbel" in the snippets find the module among the compiled-in resources.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // The context only borrows the player, which the harness keeps owning. The name has to be set
    // before make() creates a view that refers to testPlayer.
    m_engine->rootContext()->setContextProperty(QStringLiteral("testPlayer"), m_harness->player.get());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(900, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PlayViewsTest::cleanup()
{
    // The window goes first, then the engine, and the harness last, because the engine's context
    // still points at the harness's player.
    m_window.reset();
    m_engine.reset();
    m_harness.reset();
}

// Builds an item from a QML snippet and shows it in the window. setParentItem sets only the visual
// parent, so the caller owns the item and destroys it at the end of the test, before cleanup. If
// the snippet does not compile, the errors are logged and the result is null, which the callers
// check.
std::unique_ptr<QQuickItem> PlayViewsTest::make(const QByteArray &qml)
{
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Orbel\n" + qml, QUrl(QStringLiteral("qrc:/design-test/View.qml")));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item)
        qWarning() << component.errorString();
    else
        item->setParentItem(m_window->contentItem());
    return item;
}

void PlayViewsTest::click(QQuickItem *item, QPointF at)
{
    if (at.isNull())
        at = QPointF(item->width() / 2, item->height() / 2);
    // Mouse events are given in window coordinates, so the item's own point is mapped first.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
}

QString PlayViewsTest::shownIcon(QQuickItem *button)
{
    // The first visible icon in this order wins, and the result is empty if none is visible.
    // isVisible() also takes hidden parents into account.
    for (const char *name : {"arrows", "pause", "equalizer", "play"}) {
        auto *icon = button->findChild<QQuickItem *>(QLatin1String(name));
        if (icon && icon->isVisible())
            return QLatin1String(name);
    }
    return {};
}

void PlayViewsTest::playButtonStartsPausesResumes()
{
    auto button = make("PlayButton { x: 20; y: 20; source: \"spotify:album:a\"; player: testPlayer }");
    QVERIFY(button);
    Player &player = *m_harness->player;
    QCOMPARE(shownIcon(button.get()), QStringLiteral("play"));

    click(button.get());
    QCOMPARE(m_harness->backendRequests, QStringList{QStringLiteral("spotify:album:a")});
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("spotify:album:a")));
    QVERIFY(player.isPlaying());
    QCOMPARE(m_harness->spotify->callsStartingWith(QStringLiteral("play:")), QStringList{QStringLiteral("play:t0@0")});
    // Under the pointer a playing source offers to pause.
    QCOMPARE(shownIcon(button.get()), QStringLiteral("pause"));

    click(button.get());
    // Retries while the event loop runs, so the new state may arrive some time after the click.
    QTRY_VERIFY(!player.isPlaying());
    QCOMPARE(shownIcon(button.get()), QStringLiteral("play"));

    click(button.get());
    QTRY_VERIFY(player.isPlaying());
    // Pausing and resuming fetched nothing again and started no new track.
    QCOMPARE(m_harness->backendRequests.size(), 1);
    QCOMPARE(m_harness->spotify->callsStartingWith(QStringLiteral("play:")).size(), 1);
    QVERIFY(m_harness->spotify->calls.contains(QStringLiteral("pause")));
    QVERIFY(m_harness->spotify->calls.contains(QStringLiteral("resume")));

    // Away from the pointer the playing source shows the equaliser.
    QTest::mouseMove(m_window.get(), QPoint(600, 300));
    // The clicks left the pointer on the button near the top left corner; the move to (600, 300)
    // ends the hover, and the retry gives the view time to notice.
    QTRY_COMPARE(shownIcon(button.get()), QStringLiteral("equalizer"));
}

void PlayViewsTest::trackRowPlaysFromItsPositionThenToggles()
{
    auto list = make("TrackList { width: 860; height: 380; source: \"liked\"; player: testPlayer }");
    QVERIFY(list);
    QVariantList tracks;
    for (const Track &track : PlayerHarness::tracks(4))
        tracks.append(QVariant::fromValue(track));
    list->setProperty("tracks", tracks);
    // Rows are created during layout, and itemAtIndex returns null for a row that does not exist
    // yet.
    QMetaObject::invokeMethod(list.get(), "forceLayout");
    Player &player = *m_harness->player;

    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list.get(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 2));
    QVERIFY(row);
    click(row, QPointF(30, row->height() / 2));
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("liked")));
    // Row 2 counts from zero, so it is the third track, t2; playback must not begin at the head of
    // the list.
    QCOMPARE(player.current()->id, QStringLiteral("spotify:t2"));
    QCOMPARE(list->property("currentRow").toInt(), 2);
    QVERIFY(row->property("current").toBool());

    click(row, QPointF(30, row->height() / 2));
    QTRY_VERIFY(!player.isPlaying());
    QVERIFY(row->property("current").toBool());
    // Still the single play call from the first click: the second click paused the track without
    // starting it again.
    QCOMPARE(m_harness->spotify->callsStartingWith(QStringLiteral("play:")), QStringList{QStringLiteral("play:t2@0")});
}

QTEST_MAIN(PlayViewsTest)
#include "tst_PlayViews.moc"
