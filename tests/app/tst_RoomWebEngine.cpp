// The real application starts no web engine of its own: no helper process, no engine thread, no
// room profile exists until the listening room opens, and opening it starts them.
#include "AppHarness.h"

#include "common/Standin.h"

#include <QFile>
#include <QTest>

#include <memory>

class RoomWebEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nothingRunsBeforeTheRoom();
    void openingTheRoomStartsIt();

private:
    // Starts the app into its signed-in content and answers its web engine report there.
    QByteArray startAndReport(AppRun &app);

    std::unique_ptr<Standin> m_standin;
};

void RoomWebEngineTest::initTestCase()
{
    if (standinBasePort() < 0)
        QSKIP("this build's configuration points at other services than the stand-in");
}

void RoomWebEngineTest::init()
{
    m_standin = std::make_unique<Standin>(standinBasePort());
    QVERIFY2(m_standin->isRunning(), "orbel-standin did not start on the configured ports (already in use?)");
}

void RoomWebEngineTest::cleanup()
{
    m_standin.reset();
}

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
    AppRun app(QJsonObject{{"onboardingFinished", true}});
    QCOMPARE(startAndReport(app), QByteArray("web processes=0 threads=0 profiles=0"));
}

void RoomWebEngineTest::openingTheRoomStartsIt()
{
    if (!QFile::exists(QStringLiteral(":/Orbel/MainView.qml")))
        QSKIP("the main window, which lays the room over the window, is not part of the app yet");
    AppRun app(QJsonObject{{"onboardingFinished", true}});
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
