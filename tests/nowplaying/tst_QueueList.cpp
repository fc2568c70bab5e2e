// The queue list over a real player (fake engines): which groups show, and what a click on a
// row does to the play order and the user queue.

#include "common/FakePlaybackEngine.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <qcoro/qcoroqml.h>

namespace {

// The tests build the track again to compare with it instead of keeping the one they queued, so
// the same name has to give the same id on each call.
Track queued(const QString &name)
{
    return PlayerHarness::track(QStringLiteral("deezer:") + name);
}

// Gives an empty string while nothing plays, so a polling comparison can run before the first
// track is current without unwrapping the optional.
QString currentId(const Player &player)
{
    const std::optional<Track> track = player.current();
    return track ? track->id : QString();
}

// Keeps order and duplicates, so comparing two lists also checks positions and repeated tracks.
QStringList ids(const QList<Track> &tracks)
{
    QStringList list;
    for (const Track &track : tracks)
        list.append(track.id);
    return list;
}

} // namespace

class QueueListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerHarness> h;
    // The QML in the view holds a plain pointer to the harness's player, so the view has to go
    // before `h`.
    std::unique_ptr<QQuickView> view;

    // Shows the list over the harness's player.
    bool show();
    // List rows hang in the item tree, not under their list as objects.
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        // Depth first, the item itself before its children: if two items shared a name, the first
        // one met would win.
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *find(const QString &name) const
    {
        // Starts from the root object, which exists only once show() has succeeded.
        return find(view->rootObject(), name);
    }
    bool shows(const QString &name) const
    {
        // A row that was never built and a row that is hidden both count as not shown. isVisible()
        // also takes hidden ancestors into account.
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    void click(const QString &name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        // The click goes to the window, so the item's centre is mapped out of its own coordinates
        // first. A row scrolled out of the window would not be hit.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void groups_data();
    void groups();
    void upNextRowJumpsThatFar_data();
    void upNextRowJumpsThatFar();
    void userQueueRowDropsTheItemsBeforeIt();
    void clearEmptiesTheUserQueue();
};

void QueueListTest::initTestCase()
{
    // Done once before any engine loads the list, so that QML can handle the coroutine tasks that
    // C++ methods return.
    QCoro::Qml::registerTypes();
}

void QueueListTest::init()
{
    // A new player for each data row: the play order, user queue and shuffle of one row never
    // reach the next.
    h = std::make_unique<PlayerHarness>();
    h->create();
}

void QueueListTest::cleanup()
{
    view.reset();
    h.reset();
}

bool QueueListTest::show()
{
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    // Has to come before setSource(), which creates the root object; the list then has its player
    // from its first binding on.
    view->setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(h->player.get())}});
    view->setSource(QUrl(QStringLiteral("qrc:/Orbel/QueueList.qml")));
    if (view->status() != QQuickView::Ready)
        return false;
    view->show();
    // A mouse click needs a window that is really on screen, so the callers check this result
    // before they click.
    return QTest::qWaitForWindowExposed(view.get());
}

// Row names count from 0 within their own group: with 4 tracks and the cursor at 0, three tracks
// follow and the last of them is row-upNext-2.
void QueueListTest::groups_data()
{
    // What stands around the list: a play order of n tracks and where the cursor is (-1: nothing
    // plays), how many tracks the user queued, shuffle.
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("userQueue");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("nothing at all") << 0 << -1 << 0 << false << QStringList{"nothingNext"}
                                    << QStringList{"row-current-0", "clearQueue", "row-upNext-0"};
    QTest::newRow("last track playing") << 3 << 2 << 0 << false << QStringList{"row-current-0", "nothingNext"}
                                        << QStringList{"clearQueue", "row-upNext-0"};
    // The cursor is on the last of 3 tracks, so nothing follows in the order, yet the two queued
    // tracks keep nothingNext away.
    QTest::newRow("queue at the end of the order")
        << 3 << 2 << 2 << false << QStringList{"row-current-0", "clearQueue", "row-queue-1"}
        << QStringList{"row-upNext-0", "nothingNext"};
    QTest::newRow("all groups") << 4 << 0 << 1 << false
                                << QStringList{"row-current-0", "row-queue-0", "row-upNext-2"}
                                << QStringList{"nothingNext", "shuffleMark"};
    QTest::newRow("shuffled") << 4 << 0 << 0 << true << QStringList{"row-upNext-2", "shuffleMark"}
                              << QStringList{"nothingNext"};
}

void QueueListTest::groups()
{
    QFETCH(int, tracks);
    QFETCH(int, start);
    QFETCH(int, userQueue);
    QFETCH(bool, shuffle);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    Player &player = **h;
    // A start of -1 skips play() altogether, which leaves the player without a current track.
    // waitFor() lets the coroutine finish before the list is built.
    if (start >= 0)
        QCoro::waitFor(player.play(QStringLiteral("album:a"), PlayerHarness::tracks(tracks), start, false));
    for (int i = 0; i < userQueue; ++i)
        QCoro::waitFor(player.addToQueue(queued(QStringLiteral("q") + QString::number(i))));
    if (shuffle)
        player.setShuffle(true);
    QVERIFY(show());
    for (const QString &name : shown)
        QVERIFY2(shows(name), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!shows(name), qPrintable(name));

    // The row playing does nothing when clicked.
    if (start >= 0) {
        const QString before = currentId(player);
        click(QStringLiteral("row-current-0"));
        QCOMPARE(currentId(player), before);
    }
}

// The cursor starts at 0, so row r is r + 1 steps away: row 2 leads to the track at index 3.
void QueueListTest::upNextRowJumpsThatFar_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first row: one step") << 0;
    QTest::newRow("third row: three steps") << 2;
}

void QueueListTest::upNextRowJumpsThatFar()
{
    QFETCH(int, row);
    Player &player = **h;
    const QList<Track> tracks = PlayerHarness::tracks(5);
    QCoro::waitFor(player.play(QStringLiteral("album:a"), tracks, 0, false));
    QVERIFY(show());
    click(QStringLiteral("row-upNext-%1").arg(row));
    QTRY_COMPARE(currentId(player), tracks.at(row + 1).id);
    // The list follows: the rows after the new cursor.
    QTRY_COMPARE(ids(player.upNext()).size(), 5 - (row + 2));
    // Names the row just past the end of the shortened list. Row 0 leaves 3 tracks, so
    // row-upNext-3 must be gone; row 2 leaves 1, so row-upNext-1 must be gone.
    QTRY_VERIFY(!shows(QStringLiteral("row-upNext-%1").arg(5 - (row + 2))));
}

void QueueListTest::userQueueRowDropsTheItemsBeforeIt()
{
    Player &player = **h;
    QCoro::waitFor(player.play(QStringLiteral("album:a"), PlayerHarness::tracks(3), 0, false));
    // The same track twice is two rows, each playing its own position.
    for (const QString &name : {QStringLiteral("q0"), QStringLiteral("q1"), QStringLiteral("q1"), QStringLiteral("q2")})
        QCoro::waitFor(player.addToQueue(queued(name)));
    QVERIFY(show());
    // The queue is q0, q1, q1, q2 and this is the first q1: q0 is dropped, this q1 plays, and the
    // second q1 stays queued with q2.
    click(QStringLiteral("row-queue-1"));
    QTRY_COMPARE(currentId(player), queued(QStringLiteral("q1")).id);
    QCOMPARE(ids(player.userQueue()), (QStringList{queued("q1").id, queued("q2").id}));
    QTRY_VERIFY(!shows(QStringLiteral("row-queue-2")));
    // Two tracks are left, so q2 has moved up from row 3 to row 1.
    QVERIFY(shows(QStringLiteral("row-queue-1")));
}

void QueueListTest::clearEmptiesTheUserQueue()
{
    Player &player = **h;
    // Starts on the last of the 2 tracks, so the one queued track is all that keeps nothingNext
    // hidden.
    QCoro::waitFor(player.play(QStringLiteral("album:a"), PlayerHarness::tracks(2), 1, false));
    QCoro::waitFor(player.addToQueue(queued(QStringLiteral("q0"))));
    QVERIFY(show());
    QVERIFY(!shows(QStringLiteral("nothingNext")));
    click(QStringLiteral("clearQueue"));
    // The queue is empty as soon as the click returns; the list's own change is waited for on the
    // next line.
    QVERIFY(player.userQueue().isEmpty());
    QTRY_VERIFY(shows(QStringLiteral("nothingNext")));
    QVERIFY(!shows(QStringLiteral("clearQueue")));
}

QTEST_MAIN(QueueListTest)
#include "tst_QueueList.moc"
