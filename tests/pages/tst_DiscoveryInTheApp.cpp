// The discovery pages in the real application against orbel-standin: a search typed in the
// sidebar reaches the backend once, then once per linked service when the user asks for all of
// them; and screenshots of the search, explore, artists and artist pages (light and dark, French
// and English) for people to look at.

#include "common/AppFixture.h"
#include "common/Screenshots.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// Clicks the sidebar's search field and types `text` there until the search page shows: on a
// loaded machine the first keys can reach the field before it has taken the focus.
bool searchFromTheSidebar(AppRun &app, const QByteArray &text)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!app.clickWhenShown("sidebarSearchField") || !app.typeAndReturn(text))
            return false;
        for (int wait = 0; wait < 20; ++wait) {
            if (app.route().startsWith("route Search|"))
                return true;
            QTest::qWait(250);
        }
    }
    return false;
}

QList<QByteArray> searchTargets(const Standin &standin)
{
    QList<QByteArray> targets;
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
        if (request.method == "GET" && request.path() == "/api/mobile/search")
            targets.append(request.target);
    }
    return targets;
}

} // namespace

class DiscoveryInTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    // A new device's user has every service linked, the slowest answering first so that the
    // merged view cannot rely on the order of arrival.
    DiscoveryInTheAppTest()
        : AppFixture(QJsonObject{
              {"newDeviceProviders", QJsonArray{"spotify", "apple_music", "deezer"}},
              {"searchDelayMs", QJsonObject{{"spotify", 300}, {"apple_music", 150}, {"deezer", 0}}}})
    {
    }

private slots:
    void searchFromTheSidebarThenEveryService();
    void screenshots_data();
    void screenshots();
};

void DiscoveryInTheAppTest::searchFromTheSidebarThenEveryService()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    // Keys typed while the sidebar is still rebuilt for the arriving library reach no field.
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("sidebarSearchField"));
    QVERIFY(app.typeAndReturn("R&B"));
    app.send("route");
    const QByteArray route = app.waitFor("route", 5000);
    QVERIFY2(route.startsWith("route Search|"), route.constData());
    QTRY_COMPARE_WITH_TIMEOUT(searchTargets(standin()), QList<QByteArray>{"/api/mobile/search?q=R%26B"}, 10000);

    QVERIFY(app.clickWhenShown("chip-all"));
    QTRY_COMPARE_WITH_TIMEOUT(searchTargets(standin()).size(), 4, 10000);
    QList<QByteArray> fanned = searchTargets(standin()).mid(1);
    std::sort(fanned.begin(), fanned.end());
    QCOMPARE(fanned, (QList<QByteArray>{"/api/mobile/search?q=R%26B&provider=apple_music",
                                        "/api/mobile/search?q=R%26B&provider=deezer",
                                        "/api/mobile/search?q=R%26B&provider=spotify"}));
    app.send("quit");
}

void DiscoveryInTheAppTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs for people to look at (build/artifacts/screenshots/).
void DiscoveryInTheAppTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(standin(), mainWindowSettings(language), screenshotEnvironment(scheme));
    QVERIFY(app.reaches("main"));

    const auto grab = [&](const QString &name) {
        QTest::qWait(1500);   // answers arrive, covers fade in
        const QString file = screenshotFile(name, scheme, language);
        QVERIFY2(!app.grab(file).isNull(), qPrintable(file));
    };
    QVERIFY(app.libraryLoaded());
    QVERIFY(searchFromTheSidebar(app, "NUIT"));
    QVERIFY(app.clickWhenShown("chip-all"));
    grab(QStringLiteral("search-all"));
    QVERIFY(app.clickWhenShown("navExplore"));
    grab(QStringLiteral("explore"));
    QVERIFY(app.clickWhenShown("navLibrary5"));   // the artists
    grab(QStringLiteral("artists"));
    QVERIFY(app.clickWhenShown("artistTile"));
    QTest::qWait(2500);   // the artist's answer, its pictures and the sections it brings
    grab(QStringLiteral("artist"));
    app.send("quit");
}

QTEST_GUILESS_MAIN(DiscoveryInTheAppTest)
#include "tst_DiscoveryInTheApp.moc"
