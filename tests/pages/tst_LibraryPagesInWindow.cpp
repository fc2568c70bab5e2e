// The library pages in the real application against orbel-standin: the listen page of a user
// whose Spotify and Deezer libraries are synced, the album page a card of its shelf opens (its
// requests, its failure notice and its cached list), and the library pages reached from the
// sidebar; with screenshots of the listen page and of an album's page.
#include "common/AppFixture.h"
#include "common/Screenshots.h"

#include "navigation/Route.h"
#include "playlists/TrackCache.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Clicks an album card of the listen page until its page opens: the shelf's cards are made again
// when the library reloads, and a click may land between two of them.
bool openAlbum(AppRun &app, const Standin &standin)
{
    // The shelves fill in as the library's lists arrive, moving the cards under the pointer: a
    // click aimed at an album can open a playlist that took its place. Wait for the backend to go
    // quiet first.
    const auto asked = [&standin] { return standin.requests(QStringLiteral("backend")).size(); };
    for (qsizetype before = -1, tries = 0; before != asked() && tries < 30; ++tries) {
        before = asked();
        QTest::qWait(500);
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!app.clickWhenShown("albumCard"))
            return false;
        if (app.route().startsWith("route Collection|"))
            return true;
        QTest::qWait(500);
    }
    return false;
}

// The sources of the album cards in the signed-in user's library.
QStringList albumSources(const Standin &standin)
{
    QStringList sources;
    for (const QJsonValue &value : standin.rows(QStringLiteral("library_items"))) {
        const QJsonObject row = value.toObject();
        if (row.value(QStringLiteral("kind")).toString() == QLatin1String("album")) {
            sources.append(row.value(QStringLiteral("provider")).toString() + QStringLiteral(":album:")
                           + row.value(QStringLiteral("provider_item_id")).toString());
        }
    }
    return sources;
}

} // namespace

class LibraryPagesInWindowTest : public AppFixture
{
    Q_OBJECT

public:
    LibraryPagesInWindowTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify", "deezer"}}})
    {
    }

private slots:
    void sidebarReachesEveryLibraryPage();
    void albumPage_data();
    void albumPage();
    void screenshots_data();
    void screenshots();
};

void LibraryPagesInWindowTest::sidebarReachesEveryLibraryPage()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("hero"));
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
        QVERIFY2(app.clickWhenShown(page.row), page.row.constData());
        QCOMPARE(app.route(), page.route);
        QVERIFY2(app.waitShown(page.shown), page.shown.constData());
    }
    // A card of the listen page opens its album's page.
    QVERIFY(openAlbum(app, standin()));
}

void LibraryPagesInWindowTest::albumPage_data()
{
    QTest::addColumn<bool>("tracksFail");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("hidden");
    QTest::newRow("answered: the list") << false << false << QByteArray("collectionTrackList") << QByteArray("collectionNotice");
    QTest::newRow("failing, no cache: the notice") << true << false << QByteArray("collectionNotice") << QByteArray("collectionTrackList");
    QTest::newRow("failing, cached: the list, no notice") << true << true << QByteArray("collectionTrackList") << QByteArray("collectionNotice");
}

// A card of the listen page's album shelf opens the album's page, which asks the backend for the
// service's editable playlists and for the album's tracks.
void LibraryPagesInWindowTest::albumPage()
{
    QFETCH(bool, tracksFail);
    QFETCH(bool, cached);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, hidden);
    QTemporaryDir cache;
    AppRun app(standin(), mainWindowSettings(),
               {QStringLiteral("XDG_CACHE_HOME=") + cache.path()});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("albumCard"));

    const QStringList albums = albumSources(standin());
    QVERIFY(!albums.isEmpty());
    if (cached) {
        Track track;
        track.id = QStringLiteral("spotify:cached");
        track.title = QStringLiteral("Cached");
        track.artist = QStringLiteral("Someone");
        track.album = QStringLiteral("Somewhere");
        track.duration = 200;
        const QString folder = cache.filePath(QStringLiteral("Pova/tracks"));
        for (const QString &source : albums)
            TrackCache::write(folder, *TrackCache::filePath(folder, source), {track});
        TrackCache::waitForWrites();
    }
    if (tracksFail)
        standin().fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 500, "{\"error\":\"fault\"}");
    const qsizetype before = standin().requests(QStringLiteral("backend")).size();

    QVERIFY(openAlbum(app, standin()));
    QVERIFY2(app.waitShown(shown), shown.constData());
    QVERIFY(!app.shows(hidden));

    // The album's tracks are asked for on opening; the service's editable playlists too, unless
    // the window had asked for them already (the sidebar's playlist menus do).
    const QList<RecordedRequest> requests = standin().requests(QStringLiteral("backend"));
    QString tracksSource;
    QStringList listsProviders;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const RecordedRequest &request = requests.at(i);
        if (i >= before && request.method == "GET" && request.path() == "/api/mobile/tracks")
            tracksSource = request.queryItems().queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded);
        else if (request.method == "GET" && request.path() == "/api/playlists")
            listsProviders.append(request.queryItems().queryItemValue(QStringLiteral("provider")));
    }
    if (!albums.contains(tracksSource)) {
        // Say what the backend saw around the opening, so a rare miss can be told apart.
        QStringList seen;
        for (qsizetype i = qMax<qsizetype>(0, before - 5); i < requests.size(); ++i)
            seen.append(QString::number(i) + QLatin1Char(' ') + QString::fromUtf8(requests.at(i).method + ' ' + requests.at(i).target));
        QFAIL(qPrintable(QStringLiteral("no tracks request for an album after #%1: %2").arg(before).arg(seen.join(QStringLiteral(", ")))));
    }
    QVERIFY2(listsProviders.contains(tracksSource.section(QLatin1Char(':'), 0, 0)), qPrintable(listsProviders.join(' ')));
}

void LibraryPagesInWindowTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs for people to look at (build/artifacts/screenshots/): the listen page and an album's page.
void LibraryPagesInWindowTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(standin(), mainWindowSettings(language),
               {QStringLiteral("ORBEL_COLOR_SCHEME=") + scheme});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.waitShown("listenPage"));
    QVERIFY(app.waitShown("albumCard"));
    QTest::qWait(1500);   // covers fading in

    const auto grab = [&](const QString &name) {
        const QString file = screenshotFile(name, scheme, language);
        QVERIFY2(!app.grab(file).isNull(), qPrintable(file));
    };
    grab(QStringLiteral("listen"));

    QVERIFY(openAlbum(app, standin()));
    QVERIFY(app.waitShown("collectionTrackList"));
    QTest::qWait(1500);   // covers fading in
    grab(QStringLiteral("collection"));
}

QTEST_GUILESS_MAIN(LibraryPagesInWindowTest)
#include "tst_LibraryPagesInWindow.moc"
