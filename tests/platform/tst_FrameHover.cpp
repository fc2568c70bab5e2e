// The hover delivered after a frame: only when something that takes hover moved under the resting
// pointer, never for a frame where only a picture changed.

#include "common/ViewWindow.h"
#include "rendering/FrameHover.h"

#include <QSignalSpy>
#include <QTest>

class FrameHoverTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureFramesDeliverNone();
    void movesUnderThePointerAreSeen_data();
    void movesUnderThePointerAreSeen();
};

namespace {

// A square that takes hover (and counts the hover events it is sent while it is under the
// pointer), a spinner that takes none, and the pointer resting at (150, 150).
constexpr char scene[] = R"(
Item {
    Rectangle {
        objectName: "target"
        property int moves: 0
        readonly property bool hovered: handler.hovered
        x: 100; y: 100; width: 100; height: 100
        color: "steelblue"
        HoverHandler { id: handler }
        MouseArea { anchors.fill: parent; hoverEnabled: true; onPositionChanged: parent.moves++ }
    }
    Rectangle {
        objectName: "spinner"
        x: 300; y: 20; width: 60; height: 60
        color: "tomato"
        NumberAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite; running: false }
    }
}
)";

struct Scene
{
    ViewWindow views;
    QQuickItem *target = nullptr;
    QQuickItem *spinner = nullptr;

    bool make()
    {
        if (!views.make(scene, QSize(400, 300)) || !views.isExposed())
            return false;
        FrameHover::install(views.window());
        target = views.find(QStringLiteral("target"));
        spinner = views.find(QStringLiteral("spinner"));
        // From outside the square: a move to where the pointer already is would not be sent.
        QTest::mouseMove(views.window(), QPoint(10, 10));
        QTest::mouseMove(views.window(), QPoint(150, 150));
        return target && spinner && QTest::qWaitFor([this] { return target->property("hovered").toBool(); });
    }
};

} // namespace

void FrameHoverTest::pictureFramesDeliverNone()
{
    Scene s;
    QVERIFY(s.make());
    const int before = FrameHover::deliveriesForTesting();
    const int moves = s.target->property("moves").toInt();
    // The spinner turns for a third of a second: a frame after frame where only it changes.
    QSignalSpy frames(s.views.window(), &QQuickWindow::frameSwapped);
    s.spinner->setProperty("rotation", 1);
    QObject *animation = s.spinner->findChild<QObject *>();
    QVERIFY(animation);
    animation->setProperty("running", true);
    QTRY_VERIFY(frames.count() >= 10);
    animation->setProperty("running", false);
    QCOMPARE(FrameHover::deliveriesForTesting(), before);
    QCOMPARE(s.target->property("moves").toInt(), moves);
    QVERIFY(s.target->property("hovered").toBool());
}

void FrameHoverTest::movesUnderThePointerAreSeen_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("hovered");
    QTest::newRow("moves away") << QByteArray("x") << QVariant(250) << false;
    QTest::newRow("shrinks away") << QByteArray("width") << QVariant(20) << false;
    QTest::newRow("hides") << QByteArray("visible") << QVariant(false) << false;
}

void FrameHoverTest::movesUnderThePointerAreSeen()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, hovered);
    Scene s;
    QVERIFY(s.make());
    const int before = FrameHover::deliveriesForTesting();
    // The pointer does not move: only the frame's hover can tell the square.
    s.target->setProperty(property, value);
    QTRY_COMPARE(s.target->property("hovered").toBool(), hovered);
    QVERIFY(FrameHover::deliveriesForTesting() > before);

    // And back under the pointer.
    s.target->setProperty("x", 100);
    s.target->setProperty("width", 100);
    s.target->setProperty("visible", true);
    QTRY_VERIFY(s.target->property("hovered").toBool());
}

QTEST_MAIN(FrameHoverTest)
#include "tst_FrameHover.moc"
