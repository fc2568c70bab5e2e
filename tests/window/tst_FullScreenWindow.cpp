// The overlays' full-screen rule on a real window of the desktop: coming out of the full screen
// it entered gives the window back the state it had.
#include "window/FullScreenController.h"

#include <QQuickWindow>
#include <QTest>

class FullScreenWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void leavingGivesBackTheWindowsState_data();
    void leavingGivesBackTheWindowsState();
};

void FullScreenWindowTest::leavingGivesBackTheWindowsState_data()
{
    QTest::addColumn<Qt::WindowStates>("before");
    QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
}

void FullScreenWindowTest::leavingGivesBackTheWindowsState()
{
    QFETCH(Qt::WindowStates, before);
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowStates(before);
    QTRY_COMPARE(window.windowStates(), before);

    FullScreenController controller;
    QCOMPARE(controller.layer()->target(), &window);
    controller.overlayChanged(true, true);    // the listening room opens
    QTRY_VERIFY(window.windowStates().testFlag(Qt::WindowFullScreen));
    controller.overlayChanged(false, false);  // and closes
    QTRY_COMPARE(window.windowStates(), before);
    QVERIFY(!controller.enteredFullScreen());
}

QTEST_MAIN(FullScreenWindowTest)
#include "tst_FullScreenWindow.moc"
