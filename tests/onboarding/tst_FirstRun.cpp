// The real application's first run against the stand-in: a new user goes through the name,
// services, vinyl and ready steps into the main window, and the next launch opens the main window
// directly.
#include "AppHarness.h"

#include "common/Standin.h"

#include <QDeadlineTimer>
#include <QTest>

class FirstRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstRunEndsInTheMainWindowAndStaysFinished();

private:
    // Asks for a visible item of that name until it shows; false after `timeoutMs`.
    static bool waitFound(AppRun &app, const QByteArray &name, int timeoutMs = 20000);
    static bool click(AppRun &app, const QByteArray &name);
};

void FirstRunTest::initTestCase()
{
    if (standinBasePort() < 0)
        QSKIP("this build's configuration points at other services than the stand-in");
}

bool FirstRunTest::waitFound(AppRun &app, const QByteArray &name, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        app.send("find " + name);
        if (app.waitFor("find", 5000) == "find yes")
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool FirstRunTest::click(AppRun &app, const QByteArray &name)
{
    if (!waitFound(app, name))
        return false;
    app.send("click " + name);
    return app.waitFor("click", 5000) == "clicked";
}

void FirstRunTest::firstRunEndsInTheMainWindowAndStaysFinished()
{
    Standin standin(standinBasePort());
    QVERIFY2(standin.isRunning(), "orbel-standin did not start on the configured ports (already in use?)");

    QJsonObject stored;
    {
        AppRun app(QJsonObject{{"language", "fr"}, {"reduceMotion", true}});
        QVERIFY(app.started());
        QVERIFY2(!app.waitFor("view onboarding", 60000).isEmpty(), app.views().join(' ').constData());

        QVERIFY(click(app, "nameField"));
        for (const char *key : {"L", "e", "a", "Return"}) {
            app.send(QByteArray("key ") + key);
            QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
        }
        QVERIFY2(waitFound(app, "step2"), "the services step did not show");
        QVERIFY(click(app, "servicesLater"));
        QVERIFY2(waitFound(app, "step3"), "the vinyl step did not show");
        QVERIFY(click(app, "vinylTile-zebra"));
        QVERIFY(click(app, "vinylContinue"));
        QVERIFY2(waitFound(app, "step4"), "the ready step did not show");
        QVERIFY(click(app, "listen"));
        QVERIFY2(!app.waitFor("view main", 30000).isEmpty(), app.views().join(' ').constData());
        app.send("quit");
        QTest::qWait(500);
        stored = app.storedSettings();
    }
    QCOMPARE(stored.value(QStringLiteral("onboardingFinished")), QJsonValue(true));
    QCOMPARE(stored.value(QStringLiteral("vinyl")), QJsonValue(QStringLiteral("zebra")));

    // The next launch on this computer goes straight to the main window.
    AppRun again(stored);
    QVERIFY(again.started());
    QVERIFY2(!again.waitFor("view main", 60000).isEmpty(), again.views().join(' ').constData());
    QVERIFY2(!again.views().contains("onboarding"), again.views().join(' ').constData());
}

QTEST_GUILESS_MAIN(FirstRunTest)
#include "tst_FirstRun.moc"
