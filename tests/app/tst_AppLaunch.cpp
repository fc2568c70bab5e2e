// Starts the real application against orbel-standin on its fixed ports and follows what the
// window shows, through the app's automation channel.
#include "common/AppFixture.h"

#include "common/Screenshots.h"

#include "core/Config.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QTest>

#include <memory>

class AppLaunchTest : public AppFixture
{
    Q_OBJECT

private slots:
    void startsThroughLaunchViewIntoSessionContent();
    void offlineViewRetriesUntilTheServerAnswers();
    void screenshots_data();
    void screenshots();
};

void AppLaunchTest::startsThroughLaunchViewIntoSessionContent()
{
    // The sign-in outlasts the splash, so the launch view covers the rest of it.
    standin().fault("backend", "POST", "/api/device/session", 0, {}, 5000, 1);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QVERIFY(app.started());
    QVERIFY(!app.waitFor("first-frame", 60000).isEmpty());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.stderrText().constData());

    const QList<QByteArray> views = app.views();
    QCOMPARE(views.first(), QByteArray("splash"));
    QVERIFY2(views.contains("launch"), views.join(' ').constData());
    QVERIFY(views.indexOf("launch") < views.indexOf("main"));
    QVERIFY2(!views.contains("offline"), views.join(' ').constData());
}

void AppLaunchTest::offlineViewRetriesUntilTheServerAnswers()
{
    standin().fault("backend", "POST", "/api/device/session", 500);
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QVERIFY(app.reaches("offline"));

    // A retry while the route still fails leaves the offline view in place.
    app.send("click retryButton");
    QCOMPARE(app.waitFor("click", 5000), QByteArray("clicked"));
    QTest::qWait(1500);
    QCOMPARE(app.views().last(), QByteArray("offline"));

    standin().clearFaults();
    // The button is enabled again once the failed sign-in ended.
    QByteArray clicked;
    for (int attempt = 0; attempt < 20 && clicked != "clicked"; ++attempt) {
        app.send("click retryButton");
        clicked = app.waitFor("click", 5000);
        if (clicked != "clicked")
            QTest::qWait(250);
    }
    QCOMPARE(clicked, QByteArray("clicked"));
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.lines().join(" | ").constData());
    // The launch view does not come back for a retry.
    const QList<QByteArray> views = app.views();
    QVERIFY(views.lastIndexOf("launch") < views.indexOf("offline"));
}

void AppLaunchTest::screenshots_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("view");
    for (const QString scheme : {"light", "dark"}) {
        for (const QString view : {"launch", "offline"})
            QTest::addRow("%s %s", qPrintable(view), qPrintable(scheme)) << scheme << view;
    }
}

// PNGs of the launch and offline views for people to look at (build/artifacts/screenshots/).
void AppLaunchTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, view);
    if (view == QLatin1String("launch"))
        standin().fault("backend", "POST", "/api/device/session", 0, {}, 15000, 1);
    else
        standin().fault("backend", "POST", "/api/device/session", 500);

    AppRun app(standin(), mainWindowSettings(),
               {QStringLiteral("ORBEL_COLOR_SCHEME=") + scheme, QStringLiteral("ORBEL_REDUCE_MOTION=0")});
    QVERIFY(app.reaches(view.toUtf8()));
    QTest::qWait(view == QLatin1String("launch") ? 1800 : 600);   // the logo's wipe, the fades

    const QString file = screenshotFolder() + QStringLiteral("/%1-%2.png").arg(view, scheme);
    // The canvas colour of the appearance asked for fills the corner once the fades have ended;
    // on a loaded machine they end later, so grab again until it does.
    QString corner;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            QTest::qWait(250);
        const QImage image = app.grab(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        corner = notCanvas(image, QPoint(image.width() - 2, image.height() - 2), scheme);
        if (corner.isEmpty())
            return;
    }
    QFAIL(qPrintable(QStringLiteral("corner ") + corner + QStringLiteral(" is not the canvas")));
}

QTEST_GUILESS_MAIN(AppLaunchTest)
#include "tst_AppLaunch.moc"
