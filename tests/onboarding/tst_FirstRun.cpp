// The real application's first run against the stand-in: a new user goes through the name,
// services, vinyl and ready steps into the main window, and the next launch opens the main window
// directly.
#include "common/AppFixture.h"

#include <QJsonValue>
#include <QTest>

class FirstRunTest : public AppFixture
{
    Q_OBJECT

private slots:
    void firstRunEndsInTheMainWindowAndStaysFinished();
};

void FirstRunTest::firstRunEndsInTheMainWindowAndStaysFinished()
{
    QJsonObject stored;
    {
        AppRun app(standin(), QJsonObject{{"language", "fr"}, {"reduceMotion", true}});
        QVERIFY(app.reaches("onboarding"));

        QVERIFY(app.clickWhenShown("nameField"));
        QVERIFY(app.typeAndReturn("Lea"));
        QVERIFY2(app.waitShown("step2"), "the services step did not show");
        int nameSaves = 0;
        for (const RecordedRequest &request : standin().requests(QStringLiteral("hosted")))
            nameSaves += request.method == "PATCH" && request.path() == "/rest/v1/profiles";
        QCOMPARE(nameSaves, 1);
        QVERIFY(app.clickWhenShown("servicesLater"));
        QVERIFY2(app.waitShown("step3"), "the vinyl step did not show");
        QVERIFY(app.clickWhenShown("vinylTile-zebra"));
        QVERIFY(app.clickWhenShown("vinylContinue"));
        QVERIFY2(app.waitShown("step4"), "the ready step did not show");
        QVERIFY(app.clickWhenShown("listen"));
        QVERIFY2(!app.waitFor("view main", 30000).isEmpty(), app.views().join(' ').constData());
        // The settings file is written off the GUI thread, a moment after the change.
        QTRY_COMPARE(app.storedSettings().value(QStringLiteral("onboardingFinished")), QJsonValue(true));
        stored = app.storedSettings();
    }
    QCOMPARE(stored.value(QStringLiteral("vinyl")), QJsonValue(QStringLiteral("zebra")));

    // The next launch on this computer goes straight to the main window.
    AppRun again(standin(), stored);
    QVERIFY(again.reaches("main"));
    QVERIFY2(!again.views().contains("onboarding"), again.views().join(' ').constData());
}

QTEST_GUILESS_MAIN(FirstRunTest)
#include "tst_FirstRun.moc"
