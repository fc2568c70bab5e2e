// The add-track sheet against the stand-in's backend: its genre tiles, the search as the user
// types, and adding tracks to the playlist through the playlist store.
#include "DiscoveryFixture.h"
#include "common/Screenshots.h"

#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "core/Defaults.h"
#include "core/API.h"
#include "pages/AddTrackSheetModel.h"
#include "playlists/PlaylistStore.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only the id and the title vary, so a test can tell rows apart by these two.
QJsonObject trackJson(const QString &id, const QString &title)
{
    return QJsonObject{{"id", id}, {"title", title}, {"artist", "Artiste"}, {"album", "Album"}, {"albumId", ""},
                       {"format", "MP3"}, {"duration", 180}, {"label", ""}};
}

// Numbering starts at 0: a count of 3 gives "deezer:0" to "deezer:2", so the second row is "Titre
// 1". Albums and playlists stay empty, which leaves tracks as the only results.
QByteArray searchAnswer(int count)
{
    QJsonArray tracks;
    for (int i = 0; i < count; ++i)
        tracks.append(trackJson(QString("deezer:%1").arg(i), QString("Titre %1").arg(i)));
    return QJsonDocument(QJsonObject{{"provider", "deezer"}, {"serviceLabel", "Deezer"}, {"previewsOnly", true},
                                     {"services", QJsonArray{"deezer"}}, {"tracks", tracks}, {"albums", QJsonArray{}},
                                     {"playlists", QJsonArray{}}})
        .toJson(QJsonDocument::Compact);
}

// An explore answer with `genres` genres, `albums` album covers and `tracks` track covers.
Explore explore(int genres, int albums, int tracks)
{
    Explore answer;
    for (int i = 0; i < genres; ++i)
        answer.genres.append(Genre{QString("g%1").arg(i + 1), QString("Genre %1").arg(i + 1)});
    for (int i = 0; i < albums; ++i) {
        LibraryCard card;
        card.artworkUrl = QString("https://art.test/album%1.png").arg(i + 1);
        answer.albums.append(card);
    }
    for (int i = 0; i < tracks; ++i) {
        Track track;
        track.cover = QString("https://art.test/track%1.png").arg(i + 1);
        answer.tracks.append(track);
    }
    return answer;
}

} // namespace

// All tests share one signed-in world, whose faults and recorded requests are cleared before each
// of them. The tests build their own PageWindow, so no sheet, typed text or model is carried from
// one test to the next.
class AddTrackSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void genreTiles_data();
    void genreTiles();
    void genresFromTheBackendOrBuiltIn_data();
    void genresFromTheBackendOrBuiltIn();
    void typingSearchesAfterAPause();
    void blanksOnlyShowTheGenres();
    void resultsAreCutAtForty_data();
    void resultsAreCutAtForty();
    void failureStaysUntilTheNextSearch();
    void genreTileSearchesItsName();
    void addingSendsOneEditPerTrack_data();
    void addingSendsOneEditPerTrack();
    void rowMarksTheRouterWhileItsSheetShows();
    void screenshots_data();
    void screenshots();

private:
    QQuickItem *sheet(PageWindow &window);
    // Looks the model up by object name among the sheet's QObject descendants, not its visual
    // children; `root` must not be null.
    static AddTrackSheetModel *model(QQuickItem *root) { return root->findChild<AddTrackSheetModel *>("addTrackModel"); }
    // Counts from the last reset, so a test sees only the searches made since its own init.
    QList<RecordedRequest> searches() const { return m_world->backendRequests("/api/mobile/search"); }
    static void type(QQuickItem *root, const QString &text);

    std::unique_ptr<DiscoveryFixture> m_world;
};

void AddTrackSheetTest::initTestCase()
{
    // The language is set before the world is built, because later tests compare French texts such
    // as "Aucun résultat.".
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    m_world = std::make_unique<DiscoveryFixture>();
    // A failure here makes Qt Test skip the test functions, which would have no library to work
    // with.
    QVERIFY(m_world->signIn({"deezer"}));
}

void AddTrackSheetTest::init()
{
    m_world->reset();
}

// There is no store and no toaster here, which is enough for tests that never add a track; those
// that do write their own snippet.
QQuickItem *AddTrackSheetTest::sheet(PageWindow &window)
{
    return window.make("AddTrackSheet { provider: \"deezer\"; playlistId: \"p9\"; toaster: null }");
}

void AddTrackSheetTest::type(QQuickItem *root, const QString &text)
{
    // Setting the property replaces the whole text in one change, with no key events, so one call
    // counts as one edit of the field.
    PageWindow::find(root, "addTrackField")->setProperty("text", text);
}

void AddTrackSheetTest::genreTiles_data()
{
    QTest::addColumn<int>("genres");
    QTest::addColumn<int>("albums");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("tile");         // 1-based
    QTest::addColumn<int>("colour");       // 1-based palette entry
    QTest::addColumn<QString>("cover");    // empty: none
    // Tile 13 has index 12. The palette wraps after 12 entries, so 12 % 12 = 0 gives colour 1, and
    // the covers wrap after 5 albums, so 12 % 5 = 2 gives album3. The 3 tracks are ignored while
    // there are albums.
    QTest::newRow("14 genres, 5 albums: tile 13") << 14 << 5 << 3 << 13 << 1 << "https://art.test/album3.png";
    QTest::newRow("14 genres, 5 albums: tile 14") << 14 << 5 << 3 << 14 << 2 << "https://art.test/album4.png";
    // Index 3 wraps over the 3 tracks to 0, hence track1, while the colour is still the palette's
    // fourth.
    QTest::newRow("tracks when there are no albums") << 4 << 0 << 3 << 4 << 4 << "https://art.test/track1.png";
    QTest::newRow("neither albums nor tracks") << 3 << 0 << 0 << 2 << 2 << "";
}

void AddTrackSheetTest::genreTiles()
{
    QFETCH(int, genres);
    QFETCH(int, albums);
    QFETCH(int, tracks);
    QFETCH(int, tile);
    QFETCH(int, colour);
    QFETCH(QString, cover);
    const QList<GenreCard> cards = GenreCard::fromExplore(explore(genres, albums, tracks));
    // Checked before the list is indexed, as at() must not be given an index past the end.
    QCOMPARE(cards.size(), genres);
    const GenreCard &card = cards.at(tile - 1);
    QCOMPARE(card.id, QString("g%1").arg(tile));
    QCOMPARE(card.color, GenreCard::palette().at(colour - 1));
    // A card without a cover compares as an empty string, which is what the last data row expects.
    QCOMPARE(card.cover.value_or(QUrl()).toString(), cover);
}

void AddTrackSheetTest::genresFromTheBackendOrBuiltIn_data()
{
    QTest::addColumn<int>("status");        // of the explore answer; 200 with no genres
    QTest::addColumn<QStringList>("ids");   // first and last tile
    QTest::newRow("the backend's genres") << 0 << QStringList{"pop", "classique"};
    QTest::newRow("backend unreachable") << 502 << QStringList{"fallback:Pop", QString::fromUtf8("fallback:Variété")};
    QTest::newRow("no genres in the answer") << 200 << QStringList{"fallback:Pop", QString::fromUtf8("fallback:Variété")};
}

void AddTrackSheetTest::genresFromTheBackendOrBuiltIn()
{
    QFETCH(int, status);
    QFETCH(QStringList, ids);
    // This answer is well formed and successful but has an empty genre list, so the fallback has
    // to come from the missing genres and not from an error.
    if (status == 200) {
        m_world->standin.fault("backend", "GET", "/api/mobile/explore", 200,
                               R"({"provider":"deezer","serviceLabel":"Deezer","previewsOnly":true,"genres":[],)"
                               R"("tracks":[],"albums":[],"playlists":[]})");
    } else if (status) {
        m_world->standin.fault("backend", "GET", "/api/mobile/explore", status, "{}");
    }
    PageWindow window;
    QQuickItem *root = sheet(window);
    QTRY_VERIFY(!model(root)->genres().isEmpty());
    const QList<GenreCard> &genres = model(root)->genres();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE((QStringList{genres.first().id, genres.last().id}), ids);
    QTRY_COMPARE(PageWindow::findAll(root, "genreTile").size(), genres.size());
    if (ids.first().startsWith("fallback:")) {
        // The built-in list has 12 genres, coloured in palette order with no entry used twice.
        QCOMPARE(genres.size(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(genres.at(i).color, GenreCard::palette().at(i));
    }
    // Opening the sheet and filling its tiles must not send a search by itself.
    QVERIFY(searches().isEmpty());
}

// Each change of the text waits out a short pause; only the last text is searched, on the
// sheet's service, and changing only the blanks at its ends searches nothing.
void AddTrackSheetTest::typingSearchesAfterAPause()
{
    PageWindow window;
    QQuickItem *root = sheet(window);
    AddTrackSheetModel *adder = model(root);
    // The three changes follow each other without a return to the event loop, so no pause can run
    // out between them and only "Minuit" is sent.
    type(root, "M");
    type(root, "Mi");
    type(root, "Minuit");
    // During the pause the genres stay; then the progress indicator, then the rows.
    QVERIFY(PageWindow::shows(root, "genreGrid"));
    // A quick answer may replace the indicator between two polls, so either state is accepted.
    QTRY_VERIFY(PageWindow::shows(root, "searching") || model(root)->hasResults());
    QTRY_VERIFY(adder->hasResults());
    QCOMPARE(searches().size(), 1);
    QCOMPARE(searches().first().target, QByteArray("/api/mobile/search?q=Minuit&provider=deezer"));
    QTRY_VERIFY(!PageWindow::findAll(root, "resultRow").isEmpty());

    type(root, "  Minuit");
    type(root, "Minuit\t ");
    // There is no event to wait for when nothing should happen, so the test waits 150 ms beyond
    // the pause and then counts the requests again.
    QTest::qWait(AddTrackSheetModel::debounceMs + 150);
    QCOMPARE(searches().size(), 1);
    QVERIFY(adder->hasResults());
}

void AddTrackSheetTest::blanksOnlyShowTheGenres()
{
    PageWindow window;
    QQuickItem *root = sheet(window);
    type(root, " \t ");
    // Two rules meet here: the grid depends on the trimmed text, which is empty, while the clear
    // button depends on the raw text, which is not.
    QVERIFY(PageWindow::shows(root, "genreGrid"));
    QVERIFY(PageWindow::shows(root, "clearButton"));
    QTest::qWait(AddTrackSheetModel::debounceMs + 150);
    QVERIFY(searches().isEmpty());

    // The clear button empties the field and hides itself.
    window.click(PageWindow::find(root, "clearButton"));
    QCOMPARE(PageWindow::find(root, "addTrackField")->property("text").toString(), QString());
    QVERIFY(!PageWindow::shows(root, "clearButton"));
}

void AddTrackSheetTest::resultsAreCutAtForty_data()
{
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("kept");
    // 41 is the smallest answer that gets cut. The empty answer checks that a search without
    // matches still counts as having results.
    QTest::newRow("41 tracks") << 41 << 40;
    QTest::newRow("none") << 0 << 0;
}

void AddTrackSheetTest::resultsAreCutAtForty()
{
    QFETCH(int, answered);
    QFETCH(int, kept);
    // The trailing * matches whatever query string the sheet appends to the path.
    m_world->standin.fault("backend", "GET", "/api/mobile/search*", 200, searchAnswer(answered));
    PageWindow window;
    QQuickItem *root = sheet(window);
    type(root, "lots");
    // This wait comes first because results() is dereferenced on the next line and there is
    // nothing to read before an answer.
    QTRY_VERIFY(model(root)->hasResults());
    QCOMPARE(model(root)->results()->size(), kept);
    window.settle();
    // One comparison covers both data rows: the message must show for 0 kept tracks and must be
    // absent for 40.
    QCOMPARE(PageWindow::shownTexts(root).contains(QString::fromUtf8("Aucun résultat.")), kept == 0);
}

// A failure shows until the next text has waited out its pause; then the progress indicator.
void AddTrackSheetTest::failureStaysUntilTheNextSearch()
{
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=err&provider=deezer", 500, "{}");
    // The 500 is tied to the exact query "err", so "erre" succeeds. Its 400 ms delay keeps the
    // progress indicator up long enough for the polling below to see it.
    m_world->standin.delay("backend", "GET", "/api/mobile/search?q=erre&provider=deezer", 400);
    PageWindow window;
    QQuickItem *root = sheet(window);
    type(root, "err");
    QTRY_VERIFY(PageWindow::shows(root, "searchFailed"));
    QCOMPARE(PageWindow::text(root, "searchFailed"), QString::fromUtf8("La recherche a échoué, réessaie."));
    type(root, "erre");
    // Read straight after the change, before the event loop can run the pause out, so the old
    // failure must still be there.
    QVERIFY(PageWindow::shows(root, "searchFailed"));
    QTRY_VERIFY(PageWindow::shows(root, "searching"));
    QVERIFY(!PageWindow::shows(root, "searchFailed"));
    QTRY_VERIFY(model(root)->hasResults());
}

void AddTrackSheetTest::genreTileSearchesItsName()
{
    // With the backend failing the sheet uses its built-in genres, whose order is fixed, so the
    // tile at index 1 is known to be "Hip-Hop".
    m_world->standin.fault("backend", "GET", "/api/mobile/explore", 502, "{}");
    PageWindow window;
    QQuickItem *root = sheet(window);
    QTRY_COMPARE(PageWindow::findAll(root, "genreTile").size(), 12);
    window.click(PageWindow::findAll(root, "genreTile").at(1));
    QCOMPARE(PageWindow::find(root, "addTrackField")->property("text").toString(), QStringLiteral("Hip-Hop"));
    QTRY_VERIFY(model(root)->hasResults());
    QCOMPARE(searches().first().target, QByteArray("/api/mobile/search?q=Hip-Hop&provider=deezer"));
}

void AddTrackSheetTest::addingSendsOneEditPerTrack_data()
{
    QTest::addColumn<int>("status");     // of the edit; 0: it succeeds
    // Empty for the refused edit, whose expected message is worked out in the test itself.
    QTest::addColumn<QString>("toast");
    QTest::newRow("added") << 0 << QString::fromUtf8("« Titre 1 » ajouté");
    QTest::newRow("refused") << 500 << QString();
}

// A click adds the track at once (the check mark shows) and sends one edit, whatever the number
// of clicks; a failed edit takes the mark back and lets a new click send again.
void AddTrackSheetTest::addingSendsOneEditPerTrack()
{
    QFETCH(int, status);
    QFETCH(QString, toast);
    m_world->standin.fault("backend", "GET", "/api/mobile/search*", 200, searchAnswer(3));
    // The edit answers after a moment, so the second click comes while it is on its way.
    m_world->standin.fault("backend", "POST", "/api/playlists", status ? status : 200,
                           status ? "{\"error\":\"fault\"}" : "{\"ok\":true}", 50, 1);
    // Each data row gets an empty cache folder. It is declared before the store, so it is removed
    // only after the store is gone.
    QTemporaryDir cache;
    PlaylistStore store(nullptr, cache.path());
    Toaster toaster;
    // Declared after the store and the toaster, so the QML that refers to them is destroyed first.
    PageWindow window;
    window.engine.rootContext()->setContextProperty(QStringLiteral("testStore"), &store);
    window.engine.rootContext()->setContextProperty(QStringLiteral("testToaster"), &toaster);
    QQuickItem *root = window.make(
        "AddTrackSheet { provider: \"deezer\"; playlistId: \"p9\"; store: testStore; toaster: testToaster }");
    type(root, "titre");
    QTRY_COMPARE(PageWindow::findAll(root, "resultRow").size(), 3);
    QQuickItem *row = PageWindow::findAll(root, "resultRow").at(1);

    window.click(row);
    // Checked without waiting: the mark has to appear before the backend has answered.
    QVERIFY(PageWindow::shows(row, "addedMark"));
    window.click(row);
    // The toast comes once the edit has been answered, so by then a second request from the extra
    // click would have been recorded.
    QTRY_COMPARE(toaster.toasts().size(), 1);
    const QList<RecordedRequest> edits = m_world->backendRequests("/api/playlists");
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits.first().method, QByteArray("POST"));
    const QJsonObject body = QJsonDocument::fromJson(edits.first().body).object();
    QCOMPARE(body.value("action").toString(), QStringLiteral("add"));
    QCOMPARE(body.value("playlistId").toString(), QStringLiteral("p9"));
    // The row's id is "deezer:1"; the edit carries the bare "1" and names the service separately
    // in "provider".
    QCOMPARE(body.value("trackIds").toArray(), QJsonArray{"1"});
    QCOMPARE(body.value("provider").toString(), QStringLiteral("deezer"));

    const Toast shown = toaster.toasts().first();
    if (!status) {
        QCOMPARE(shown.message, toast);
        QCOMPARE(shown.symbol, QStringLiteral("plus.circle.fill"));
        QVERIFY(PageWindow::shows(row, "addedMark"));
        return;
    }
    // The expected text comes from the store's own function with the same status, so rewording the
    // message does not break this test.
    QCOMPARE(shown.message, PlaylistStore::failureText(MusicProvider::deezer,
                                                         std::make_exception_ptr(ApiFailure(status, "/api/playlists"))));
    QCOMPARE(shown.symbol, QStringLiteral("exclamationmark.triangle.fill"));
    QTRY_VERIFY(PageWindow::shows(row, "addMark"));
    // A second request shows that the refused track is no longer held as added or on its way: one
    // refused edit plus this one makes 2.
    window.click(row);
    QTRY_COMPARE(m_world->backendRequests("/api/playlists").size(), 2);
}

// The row tells the router a sheet is open while its sheet shows, and stops telling it when the
// sheet closes or when the row goes away with the sheet still open.
void AddTrackSheetTest::rowMarksTheRouterWhileItsSheetShows()
{
    // Declared before the window so that it outlives the row, which still has to report to it
    // while being destroyed.
    Router router;
    auto window = std::make_unique<PageWindow>(nullptr, nullptr, &router);
    QQuickItem *row = window->make("AddTrackRow { width: 600; card: ({ providerId: \"deezer\" }); playlistId: \"p9\";"
                                   " index: 7; router: testRouter }");
    QVERIFY(row);
    QVERIFY(!router.modalOpen());
    window->click(row);
    QVERIFY(router.modalOpen());
    // The sheet is looked up from the window's content item, since it is not shown inside the row.
    QQuickItem *overlay = window->window.contentItem();
    QTRY_VERIFY(PageWindow::shows(overlay, "doneButton"));
    window->click(PageWindow::find(overlay, "doneButton"));
    // The router is told at once, while the button may take a moment to disappear, hence the
    // waiting check after this one.
    QVERIFY(!router.modalOpen());
    QTRY_VERIFY(!PageWindow::shows(overlay, "doneButton"));

    window->click(row);
    QVERIFY(router.modalOpen());
    // Destroys the row with its sheet still open; this is why the window is held by a pointer in
    // this test.
    window.reset();
    QVERIFY(!router.modalOpen());
}

void AddTrackSheetTest::screenshots_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of the sheet for people to look at (build/artifacts/screenshots/): its genre tiles, then
// the stand-in catalogue's answer with one track added.
void AddTrackSheetTest::screenshots()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    // Adding a track must succeed here, so that the second picture keeps the check mark.
    m_world->standin.fault("backend", "POST", "/api/playlists", 200, "{\"ok\":true}");
    QTemporaryDir cache;
    PlaylistStore store(nullptr, cache.path());
    Toaster toaster;
    PageWindow window;
    window.engine.rootContext()->setContextProperty(QStringLiteral("testStore"), &store);
    window.engine.rootContext()->setContextProperty(QStringLiteral("testToaster"), &toaster);
    QQuickItem *root = window.make(
        "AddTrackSheet { provider: \"deezer\"; playlistId: \"p9\"; store: testStore; toaster: testToaster }");
    const QString dir = screenshotFolder();
    // QVERIFY inside the lambda returns from the lambda only: a failed grab is recorded, but the
    // test goes on to the next picture.
    const auto grab = [&](const QString &name) {
        QTest::qWait(1000);   // covers arrive
        window.settle();
        // Keeps the top left 520 by 600 pixels of the grabbed window.
        const QImage image = window.window.grabWindow().copy(0, 0, 520, 600);
        QVERIFY(!image.isNull());
        // Scheme and language are part of the name, as in "add-track-genres-light-fr.png", so the
        // data rows do not overwrite each other's pictures.
        QVERIFY(image.save(dir + QStringLiteral("/%1-%2-%3.png").arg(name, scheme, language)));
    };
    QTRY_VERIFY(!PageWindow::findAll(root, "genreTile").isEmpty());
    grab(QStringLiteral("add-track-genres"));
    type(root, QStringLiteral("nuit"));
    QTRY_VERIFY(!PageWindow::findAll(root, "resultRow").isEmpty());
    window.click(PageWindow::findAll(root, "resultRow").first());
    grab(QStringLiteral("add-track-results"));
    // These settings are shared by the whole program, so the test ends on the light theme and on
    // the language initTestCase chose.
    Defaults::standard().setValue(QStringLiteral("theme"), QStringLiteral("light"));
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

// Provides main() with an application object. The moc output is included after it because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(AddTrackSheetTest)
#include "tst_AddTrackSheet.moc"
