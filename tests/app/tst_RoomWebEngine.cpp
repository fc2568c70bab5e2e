// The real application starts no web engine of its own: no helper process, no engine thread, no
// room profile exists until the listening room opens, and opening it starts them.
#include "common/AppFixture.h"

#include <QFile>
#include <QTest>

#include <memory>

class RoomWebEngineTest : public AppFixture
{
    Q_OBJECT

private slots:
    void nothingRunsBeforeTheRoom();
    void openingTheRoomStartsIt();

private:
    // Starts the app into its signed-in content and answers its web engine report there.
    QByteArray startAndReport(AppRun &app);
};

QByteArray RoomWebEngineTest::startAndReport(AppRun &app)
{
    if (!app.started() || app.waitFor("view main", 60000).isEmpty())
        return app.stderrText();
    // The session's content has shown; give its first loads a moment.
    QTest::qWait(1000);
    app.send("web");
    return app.waitFor("web ", 10000);
}

void RoomWebEngineTest::nothingRunsBeforeTheRoom()
{
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QCOMPARE(startAndReport(app), QByteArray("web processes=0 threads=0 profiles=0"));
}

void RoomWebEngineTest::openingTheRoomStartsIt()
{
    if (!QFile::exists(QStringLiteral(":/Orbel/MainView.qml")))
        QSKIP("the main window, which lays the room over the window, is not part of the app yet");
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QCOMPARE(startAndReport(app), QByteArray("web processes=0 threads=0 profiles=0"));
    app.send("room");
    QCOMPARE(app.waitFor("room", 5000), QByteArray("room"));
    QByteArray report;
    for (int attempt = 0; attempt < 60; ++attempt) {
        QTest::qWait(250);
        app.send("web");
        report = app.waitFor("web ", 10000);
        if (!report.contains("processes=0 "))
            break;
    }
    QVERIFY2(!report.contains("processes=0 ") && report.endsWith("profiles=1"), report.constData());
}

QTEST_GUILESS_MAIN(RoomWebEngineTest)

#include "tst_RoomWebEngine.moc"
