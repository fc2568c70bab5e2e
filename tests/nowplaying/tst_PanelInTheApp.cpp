// The now-playing panel in the real window against the stand-in: the liked songs start from
// their page and the panel shows what plays on the record of the chosen style. Saves PNGs of the window for people
// to look at (build/artifacts/screenshots/panel-<style>-<scheme>-<language>.png).

#include "common/AppFixture.h"
#include "common/Screenshots.h"
#include "common/BuildPaths.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTest>

class PanelInTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    PanelInTheAppTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void playing_data();
    void playing();
    void closingTheLyricsLoadsNothing();
};

void PanelInTheAppTest::playing_data()
{
    QTest::addColumn<QString>("vinyl");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("language");
    // Every style in both appearances takes minutes: tools/screenshots.sh asks for them all.
    if (qEnvironmentVariable("ORBEL_PANEL_SCREENSHOTS") == QLatin1String("all")) {
        const QStringList styles{"classic", "white", "artwork", "zebra", "ice-ocean", "crimson", "hot-pink", "nebula", "tape"};
        for (const QString scheme : {"light", "dark"}) {
            for (const QString &style : styles)
                QTest::addRow("%s %s", qPrintable(style), qPrintable(scheme)) << style << scheme << "fr";
        }
    } else {
        QTest::newRow("classic light") << "classic" << "light" << "fr";
        QTest::newRow("artwork dark") << "artwork" << "dark" << "fr";
    }
    QTest::newRow("tape dark en") << "tape" << "dark" << "en";
    QTest::newRow("nebula light en") << "nebula" << "light" << "en";
}

void PanelInTheAppTest::playing()
{
    QFETCH(QString, vinyl);
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", language}, {"vinyl", vinyl}},
               {QStringLiteral("ORBEL_COLOR_SCHEME=") + scheme, QStringLiteral("ORBEL_REDUCE_MOTION=0")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("nowPlayingPanel"));
    // Nothing plays yet: the heart and the play button are off, there is no service badge.
    QVERIFY(!app.shows("sourceBadge"));
    QVERIFY(app.clickWhenShown("navLibrary4"));   // the liked songs
    // The first row's number: the click lands on its row, which plays the list from there. Rows
    // exist only once the list has loaded.
    if (!app.clickWhenShown("number")) {
        app.grab(BuildPaths::buildDir() + QStringLiteral("/artifacts/panel-failed.png"));
        QFAIL("the liked songs never showed (build/artifacts/panel-failed.png)");
    }
    // The track of the stand-in's service plays: its badge shows and the panel's play button
    // is live.
    if (!app.waitShown("sourceBadge")) {
        app.grab(BuildPaths::buildDir() + QStringLiteral("/artifacts/panel-failed.png"));
        QFAIL("nothing played (build/artifacts/panel-failed.png)");
    }
    QVERIFY(app.shows("panelPlayButton"));
    QTest::qWait(2500);   // covers fading in, the record at full speed, the tonearm on the record

    const QString file = screenshotFile(QStringLiteral("panel-") + vinyl, scheme, language);
    QVERIFY2(!app.grab(file).isNull(), qPrintable(file));
}

// The lyrics fade out as they were when they close, also when a new track closes them: nothing is
// built again for the fade, so no spinner shows and no lyrics are asked for the new track before
// its own prefetch.
void PanelInTheAppTest::closingTheLyricsLoadsNothing()
{
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}}, {QStringLiteral("ORBEL_REDUCE_MOTION=0")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.clickWhenShown("navLibrary4"));   // the liked songs
    QVERIFY(app.clickWhenShown("number"));
    QVERIFY(app.waitShown("sourceBadge"));
    QVERIFY(app.clickWhenShown("lyricsButton"));
    QVERIFY(app.waitShown("lyricsPanel"));
    // Past the first track's own prefetch (3 s into it), so that nothing more is due for it.
    QTest::qWait(4000);
    standin().clearRequests(QStringLiteral("lyrics"));

    QVERIFY(app.clickWhenShown("panelNextButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("lyricsPanel"), 5000);
    QTest::qWait(800);   // well before the new track's prefetch, at 3 s
    QCOMPARE(standin().requests(QStringLiteral("lyrics")).size(), 0);
}

QTEST_GUILESS_MAIN(PanelInTheAppTest)
#include "tst_PanelInTheApp.moc"
