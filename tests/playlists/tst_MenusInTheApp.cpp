// The track and playlist menus in the real application against orbel-standin: the track menu
// opened from a row's button, the like it sends as the backend receives it, a new playlist made
// from it (its failure alert), its playlist pane with the user's playlists; a playlist renamed
// from its own page; and screenshots (light and dark, French and English) for people to look at.

#include "common/AppFixture.h"

#include "common/Screenshots.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Clicks a row's menu button until its track menu shows: rows can still move as the page's
// sections settle, and a click may land beside its target.
bool openTrackMenu(AppRun &app)
{
    for (int click = 0; click < 5; ++click) {
        if (!app.clickWhenShown("trackMenuButton"))
            continue;   // none in reach yet
        for (int wait = 0; wait < 20; ++wait) {
            if (app.shows("trackMenuCard"))
                return true;
            QTest::qWait(100);
        }
    }
    return false;
}

// Opens the new-playlist prompt from the track menu of a liked song, its field focused.
bool openNewPlaylistPrompt(AppRun &app)
{
    if (!app.clickWhenShown("navLibrary4") || !openTrackMenu(app))   // the liked songs
        return false;
    QTest::qWait(500);   // the menu's opening
    return app.clickWhenShown("addToPlaylist") && app.clickWhenShown("newPlaylist")
        && app.waitValue("alertField", "activeFocus", "true");
}

// The edits the backend received ("/api/playlists" posts), or its reads of the editable
// playlists, in arrival order.
QList<RecordedRequest> playlistRequests(const Standin &standin, const QByteArray &method)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
        if (request.method == method && request.path() == "/api/playlists")
            found.append(request);
    }
    return found;
}

// "route Collection|Playlists|<title>": the open page's crumbs name the playlist.
bool routeNames(AppRun &app, const QByteArray &title)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (app.route() == "route Collection|Playlists|" + title)
            return true;
        QTest::qWait(100);
    }
    qWarning("route: %s", app.route().constData());
    return false;
}

} // namespace

class MenusInTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    // A new device's user has Spotify linked and synced.
    MenusInTheAppTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void likeFromTheTrackMenu();
    void addTrackSheetOutlastsANewPlaylist();
    void newPlaylistFromATrackMenu_data();
    void newPlaylistFromATrackMenu();
    void renamedFromItsOwnPage();
    void screenshots_data();
    void screenshots();
};

void MenusInTheAppTest::likeFromTheTrackMenu()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    // A menu opened on a row built before the library arrived goes with that row.
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));   // the liked songs: rows in sight
    // Rows can still move as the page's sections settle, and the menu as it opens, so a click may
    // land beside its target (a click beside the menu closes it): open and like again until the
    // like reaches the backend.
    QList<RecordedRequest> edits;
    const auto likes = [&] {
        edits.clear();
        for (const RecordedRequest &request : standin().requests(QStringLiteral("backend"))) {
            if (request.method == "POST" && request.path() == "/api/playlists")
                edits.append(request);
        }
        return !edits.isEmpty();
    };
    for (int attempt = 0; attempt < 4 && !likes(); ++attempt) {
        QVERIFY(openTrackMenu(app));
        QTest::qWait(500);   // the menu's opening
        QVERIFY(app.clickWhenShown("like"));
        // The menu closes at once, whether the like was hit or the click fell beside it.
        QTRY_VERIFY_WITH_TIMEOUT(!app.shows("trackMenuCard"), 5000);
        for (int wait = 0; wait < 100 && !likes(); ++wait)
            QTest::qWait(100);
    }
    QVERIFY(likes());
    QCOMPARE(edits.size(), 1);
    const QJsonObject body = edits.first().json().object();
    QCOMPARE(body.value("action").toString(), QStringLiteral("like"));
    QCOMPARE(body.value("provider").toString(), QStringLiteral("spotify"));
    QCOMPARE(body.value("trackIds").toArray().size(), 1);
    QVERIFY(edits.first().header("Authorization").startsWith("Bearer "));
    app.send("quit");
}

// A new playlist made from a track menu reloads the service's editable playlists when the
// backend answers. The add-track sheet of an empty playlist, opened meanwhile, stays open through
// that reload with what was typed in it.
void MenusInTheAppTest::addTrackSheetOutlastsANewPlaylist()
{
    // Every track list answers empty, so the user's own first playlist shows only its add row;
    // the new playlist's answer comes late.
    standin().fault(QStringLiteral("backend"), "GET", "/api/mobile/tracks", 200, R"({"tracks":[]})");
    standin().delay(QStringLiteral("backend"), "POST", "/api/playlists", 10000);
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());

    // The user's own first playlist, pinned so that it stays the sidebar's first row when the
    // new playlist joins the list.
    QVERIFY(app.clickWhenShown("playlistRow"));
    QVERIFY(app.waitShown("addRow"));
    QVERIFY(app.clickWhenShown("playlistMenuButton"));
    QVERIFY(app.clickWhenShown("pin"));
    QVERIFY(app.waitShown("sectionPinned"));

    QVERIFY(openNewPlaylistPrompt(app));
    QVERIFY(app.typeAndReturn("Nuit"));
    QTRY_COMPARE_WITH_TIMEOUT(playlistRequests(standin(), "POST").size(), 1, 20000);
    const qsizetype readsBefore = playlistRequests(standin(), "GET").size();

    QVERIFY(app.clickWhenShown("playlistRow"));   // the pinned one, empty
    QVERIFY(app.clickWhenShown("addRow"));
    QVERIFY(app.waitValue("addTrackField", "activeFocus", "true"));
    QVERIFY(app.waitValue("addTrackField", "text", ""));
    for (const char *key : {"n", "u", "i", "t"}) {
        app.send(QByteArray("key ") + key);
        QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    }
    // (The channel types capitals.)
    QVERIFY(app.waitValue("addTrackField", "text", "NUIT"));
    QVERIFY2(playlistRequests(standin(), "GET").size() == readsBefore,
             "the new playlist was answered before the sheet opened: nothing is shown");

    // The answer, then the service's playlists read again.
    QTRY_VERIFY_WITH_TIMEOUT(playlistRequests(standin(), "GET").size() > readsBefore, 20000);
    QTest::qWait(1500);
    QVERIFY(app.shows("addTrackField"));
    QVERIFY(app.waitValue("addTrackField", "text", "NUIT"));
    app.send("quit");
}

void MenusInTheAppTest::newPlaylistFromATrackMenu_data()
{
    QTest::addColumn<int>("status");   // the backend's answer to the create
    QTest::addColumn<bool>("alert");
    QTest::newRow("backend fails: the alert") << 500 << true;
    QTest::newRow("backend creates it: no alert") << 0 << false;
}

// "Créer" in the prompt of a track menu: the pending playlist shows in the sidebar at once (its
// row holding the menu is built anew with it), and a failed create takes it away and shows the
// failure alert. Either way no view code runs on the menu that went with its row: the run logs
// no QML error (AppRun fails the test on one).
void MenusInTheAppTest::newPlaylistFromATrackMenu()
{
    QFETCH(int, status);
    QFETCH(bool, alert);
    if (status != 0)
        standin().fault(QStringLiteral("backend"), "POST", "/api/playlists", status, R"({"error":"boom"})");
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(openNewPlaylistPrompt(app));
    QVERIFY(app.typeAndReturn("NUIT"));
    QTRY_COMPARE_WITH_TIMEOUT(playlistRequests(standin(), "POST").size(), 1, 10000);
    QCOMPARE(playlistRequests(standin(), "POST").first().json().object().value("name").toString(),
             QStringLiteral("NUIT"));
    // The failure alert: a title and one button, "OK" (the prompt had a field and two).
    const auto failureShown = [&app] {
        return app.shows("alertTitle") && !app.shows("alertField") && !app.shows("acceptButton");
    };
    if (alert) {
        QTRY_VERIFY_WITH_TIMEOUT(failureShown(), 15000);
        QVERIFY(!app.text("alertTitle").isEmpty());
        QCOMPARE(app.text("cancelButton"), QStringLiteral("OK"));
        QVERIFY(app.clickWhenShown("cancelButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!app.shows("alertTitle"), 5000);
    } else {
        // The library read again after the create; no alert came meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(playlistRequests(standin(), "GET").size() >= 2, 20000);
        QTest::qWait(1000);
        QVERIFY(!app.shows("alertTitle"));
    }
    QCOMPARE(app.route().left(11), QByteArray("route Songs"));   // the page is still there
}

// "Modifier le nom" from a playlist's own page, twice: the page's title, its crumb, the
// sidebar's selection and the next rename's field all follow the new name.
void MenusInTheAppTest::renamedFromItsOwnPage()
{
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_REDUCE_MOTION=1")});
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("playlistRow"));   // the user's own first playlist
    QVERIFY(app.waitValue("playlistRow", "selected", "true"));
    QByteArray shown, answer;
    for (int attempt = 0; attempt < 100 && shown.isEmpty(); ++attempt) {
        app.send("value collectionHeader title");
        answer = app.waitFor("value", 5000);
        if (answer.startsWith("value "))
            shown = answer.mid(6);
        else
            QTest::qWait(100);   // the page is still being built
    }
    QVERIFY2(!shown.isEmpty(), answer.constData());
    QVERIFY(routeNames(app, shown));

    QByteArray before = shown;
    for (const QByteArray &name : {QByteArray("SOIR"), QByteArray("NUIT")}) {
        QVERIFY(app.clickWhenShown("playlistMenuButton"));
        QVERIFY(app.clickWhenShown("rename"));
        QVERIFY(app.waitValue("alertField", "activeFocus", "true"));
        QVERIFY(app.waitValue("alertField", "text", before));   // starts from the name shown
        QVERIFY(app.typeAndReturn(name));   // replaces the selected name
        QVERIFY(app.waitValue("collectionHeader", "title", name));
        QVERIFY(routeNames(app, name));
        QVERIFY(app.waitShown("toastMessage"));   // "Playlist renommée": the backend took it
        QVERIFY(app.waitValue("playlistRow", "title", name));
        QVERIFY(app.waitValue("playlistRow", "selected", "true"));
        QVERIFY(app.waitValue("collectionHeader", "title", name));
        before = name;
    }
    QVERIFY(routeNames(app, "NUIT"));
    QVERIFY(!app.grab(screenshotFile(QStringLiteral("renamed-playlist"), QStringLiteral("light"),
                                     QStringLiteral("fr"))).isNull());
}

void MenusInTheAppTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs for people to look at (build/artifacts/screenshots/): the track menu over the liked songs,
// then its playlist pane.
void MenusInTheAppTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    AppRun app(standin(), mainWindowSettings(language), screenshotEnvironment(scheme));
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QTest::qWait(1500);   // covers fading in

    const auto grab = [&](const QString &name) {
        const QString file = screenshotFile(name, scheme, language);
        QVERIFY2(!app.grab(file).isNull(), qPrintable(file));
    };
    QVERIFY(app.clickWhenShown("navLibrary" + QByteArray::number(4)));   // the liked songs
    QTest::qWait(1500);
    grab(QStringLiteral("songs"));
    QVERIFY(app.clickWhenShown("trackMenuButton"));
    // The popover opens on a later frame; on a loaded machine that can take a while.
    QTRY_VERIFY_WITH_TIMEOUT(app.shows("trackMenuCard"), 10000);
    QTest::qWait(300);
    grab(QStringLiteral("track-menu"));
    QVERIFY(app.clickWhenShown("addToPlaylist"));
    // The user's Spotify playlists replace the indicator.
    QTRY_VERIFY_WITH_TIMEOUT(!app.shows("loading"), 10000);
    QTest::qWait(800);
    grab(QStringLiteral("track-menu-pane"));

    // The new-playlist prompt: the pane lies under the window's shade with the rest, so even
    // its brightest pixel (its surface, or its text in the dark) is dimmed.
    app.send("rect trackMenuCard");
    const QList<QByteArray> words = app.waitFor("rect", 5000).split(' ');
    QCOMPARE(words.size(), 5);
    const QRect card = QRectF(words[1].toDouble(), words[2].toDouble(), words[3].toDouble(), words[4].toDouble())
                           .toAlignedRect();
    const auto brightest = [&card](const QImage &image) {
        double most = 0;
        for (int y = card.top(); y <= card.bottom(); ++y) {
            for (int x = card.left(); x <= card.right(); ++x)
                most = std::max(most, double(image.pixelColor(x, y).lightnessF()));
        }
        return most;
    };
    const double before = brightest(QImage(screenshotFile(QStringLiteral("track-menu-pane"), scheme, language)));
    QVERIFY(app.clickWhenShown("newPlaylist"));
    QVERIFY(app.waitValue("alertField", "activeFocus", "true"));
    QTest::qWait(300);
    grab(QStringLiteral("new-playlist-prompt"));
    const double after = brightest(QImage(screenshotFile(QStringLiteral("new-playlist-prompt"), scheme, language)));
    // The shade is black at 18 %.
    QVERIFY2(after < before * 0.9, qPrintable(QStringLiteral("the pane's brightest: %1, was %2").arg(after).arg(before)));
    app.send("quit");
}

QTEST_GUILESS_MAIN(MenusInTheAppTest)
#include "tst_MenusInTheApp.moc"
