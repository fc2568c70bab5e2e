// The library pages in the real application against orbel-standin: the listen page of a user
// whose Spotify and Deezer libraries are synced, the album page a card of its shelf opens, and
// the library pages reached from the sidebar; with screenshots of the listen page.
#include "AppHarness.h"

#include "app/Route.h"
#include "common/Standin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// Waits until an item of that name is on screen (the library may still be loading).
bool waitShown(AppRun &app, const QByteArray &name)
{
    for (int attempt = 0; attempt < 150; ++attempt) {
        app.send("find " + name);
        if (app.waitFor("find", 5000) == "find yes")
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool click(AppRun &app, const QByteArray &name)
{
    if (!waitShown(app, name))
        return false;
    QTest::qWait(300);   // an item that just arrived is placed at the next frame
    app.send("click " + name);
    return app.waitFor("click", 5000) == "clicked";
}

QByteArray route(AppRun &app)
{
    app.send("route");
    return app.waitFor("route", 5000);
}

} // namespace

class LibraryPagesInWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sidebarReachesEveryLibraryPage();
    void screenshots_data();
    void screenshots();

private:
    std::unique_ptr<Standin> m_standin;
};

void LibraryPagesInWindowTest::initTestCase()
{
    if (standinBasePort() < 0)
        QSKIP("this build's configuration points at other services than the stand-in");
}

void LibraryPagesInWindowTest::init()
{
    m_standin = std::make_unique<Standin>(standinBasePort());
    QVERIFY2(m_standin->isRunning(), "orbel-standin did not start on the configured ports (already in use?)");
    m_standin->setSettings(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify", "deezer"}}});
}

void LibraryPagesInWindowTest::cleanup()
{
    m_standin.reset();
}

void LibraryPagesInWindowTest::sidebarReachesEveryLibraryPage()
{
    AppRun app(QJsonObject{{"onboardingFinished", true}, {"language", "fr"}});
    QVERIFY(app.started());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.stderrText().constData());
    QVERIFY(waitShown(app, "hero"));
    const struct {
        QByteArray row;
        QByteArray route;
        QByteArray shown;
    } pages[] = {
        // The sidebar's library rows are named after their route's kind.
        {"navLibrary" + QByteArray::number(int(Route::Recent)), "route Recent|Ajouts récents", "likedTracks"},
        {"navLibrary" + QByteArray::number(int(Route::Albums)), "route Albums|Albums", "cardGrid"},
        {"navLibrary" + QByteArray::number(int(Route::Songs)), "route Songs|Morceaux", "trackList"},
        {"navLibrary" + QByteArray::number(int(Route::Playlists)), "route Playlists|Playlists", "chips"},
        {"navListen", "route Listen|Écouter", "playlistShelf"},
    };
    for (const auto &page : pages) {
        QVERIFY2(click(app, page.row), page.row.constData());
        QCOMPARE(route(app), page.route);
        QVERIFY2(waitShown(app, page.shown), page.shown.constData());
    }
    // A card of the listen page opens its album's page.
    QVERIFY(click(app, "albumCard"));
    QVERIFY(route(app).startsWith("route Collection|"));
}

void LibraryPagesInWindowTest::screenshots_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("language");
    for (const QString scheme : {"light", "dark"}) {
        for (const QString language : {"fr", "en"})
            QTest::addRow("%s %s", qPrintable(scheme), qPrintable(language)) << scheme << language;
    }
}

// PNGs for people to look at (build/artifacts/screenshots/): the listen page.
void LibraryPagesInWindowTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(QJsonObject{{"onboardingFinished", true}, {"language", language}},
               {QStringLiteral("ORBEL_COLOR_SCHEME=") + scheme});
    QVERIFY(app.started());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.views().join(' ').constData());
    QVERIFY(waitShown(app, "listenPage"));
    QVERIFY(waitShown(app, "albumCard"));
    QTest::qWait(1500);   // covers fading in

    const QString dir = QStringLiteral(ORBEL_BUILD_DIR "/artifacts/screenshots");
    QDir().mkpath(dir);
    const auto grab = [&](const QString &name) {
        const QString file = dir + QStringLiteral("/%1-%2-%3.png").arg(name, scheme, language);
        QFile::remove(file);
        app.send("grab " + file.toUtf8());
        QCOMPARE(app.waitFor("grab", 10000), QByteArray("grabbed"));
        QVERIFY(!QImage(file).isNull());
    };
    grab(QStringLiteral("listen"));
}

QTEST_GUILESS_MAIN(LibraryPagesInWindowTest)
#include "tst_LibraryPagesInWindow.moc"
