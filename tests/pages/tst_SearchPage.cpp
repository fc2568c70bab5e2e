// The search page against the stand-in's backend: what reaches the backend, how the answers of
// one service or of all of them at once are shown and merged, what a failure shows, and what the
// user's library matches.
#include "DiscoveryFixture.h"

#include "account/Session.h"
#include "core/Defaults.h"
#include "pages/AllServicesSearch.h"
#include "pages/LibraryMatches.h"
#include "pages/SearchModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// A search answer of `provider` whose tracks bear `titles`.
QByteArray answer(const QString &provider, const QStringList &titles, const QJsonObject &extra = {})
{
    // Track ids are built as "provider:title", so answer("deezer", {"D1"}) holds a track with the
    // id "deezer:D1", and equal titles from two services stay two tracks.
    QJsonArray tracks;
    for (const QString &title : titles) {
        tracks.append(QJsonObject{{"id", provider + ":" + title}, {"title", title}, {"artist", "Artiste"},
                                  {"album", "Album"}, {"albumId", ""}, {"format", "MP3"}, {"duration", 180},
                                  {"label", ""}});
    }
    // The service list names three services whatever `provider` is, which gives the page its
    // chips. oneServiceHasNoChips() rewrites this array in the finished text, so its order and
    // spelling matter there.
    QJsonObject object{{"provider", provider},
                       {"serviceLabel", provider == "apple_music" ? "Apple Music" : provider == "deezer" ? "Deezer" : "Spotify"},
                       {"previewsOnly", false},
                       {"services", QJsonArray{"spotify", "apple_music", "deezer"}},
                       {"tracks", tracks}, {"albums", QJsonArray{}}, {"playlists", QJsonArray{}}};
    // Extras go in last and replace a standard key of the same name. notices() uses this to add an
    // "error" code beside the tracks.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    // Compact output puts no space after colons and commas. The byte replacements in notices() and
    // oneServiceHasNoChips() look for text such as "provider":"spotify" written that way; with
    // indented output they would match nothing and change nothing.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QStringList titles(const QList<Track> &tracks)
{
    QStringList list;
    for (const Track &track : tracks)
        list.append(track.title);
    return list;
}

// Renders each answer as one string, for example "deezer=C1,C2,C3", so that a single list
// comparison checks which services are there, their order and their tracks.
QStringList titles(const QList<CatalogResults> &answers)
{
    QStringList list;
    for (const CatalogResults &answer : answers)
        list.append(providerId(answer.provider) + "=" + titles(answer.tracks).join(','));
    return list;
}

// The id gets the "spotify:" prefix here, so libraryTrack("1", ...) is the "spotify:1" that the
// expected rows name. The album defaults to a plain word that none of the queries match.
Track libraryTrack(const QString &id, const QString &title, const QString &artist, const QString &album = "Album")
{
    Track track;
    track.id = "spotify:" + id;
    track.title = title;
    track.artist = artist;
    track.album = album;
    return track;
}

// The source is derived from the id, so two cards made with the same id also share their source,
// as the two "p1" cards of libraryMatches() do.
LibraryCard libraryCard(const QString &id, const QString &title, const QString &subtitle)
{
    return LibraryCard{LibraryCard::makeSource(MusicProvider::spotify, "playlist", id), MusicProvider::spotify, id,
                       title, subtitle, std::nullopt, std::nullopt};
}

} // namespace

// One signed-in world serves the whole class: initTestCase() builds it once, and init() resets it
// before each test and each data row. The tests then script the backend first and start a search
// after that.
class SearchPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void queryReachesTheBackendEscaped_data();
    void queryReachesTheBackendEscaped();
    void interleave_data();
    void interleave();
    void allServicesKeepTheServicesOrder_data();
    void allServicesKeepTheServicesOrder();
    void allViewShowsTheMergedAnswers();
    void notices_data();
    void notices();
    void laterFailureKeepsTheAnswer();
    void supersededSearchWritesNothing();
    void oneServiceHasNoChips();
    void libraryMatches_data();
    void libraryMatches();
    void libraryBlockShowsTwentyOfTheMatches();

private:
    // Gives a model whose search has been started but has not answered yet; the caller must wait
    // for hasResults() before reading anything from it.
    std::unique_ptr<SearchModel> model(const QString &query);
    QQuickItem *page(PageWindow &window, const QString &query);

    std::unique_ptr<DiscoveryFixture> m_world;
};

void SearchPageTest::initTestCase()
{
    // The expected notices and headings are French sentences, so the language is set before the
    // fixture and the first page exist.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    m_world = std::make_unique<DiscoveryFixture>();
    QVERIFY(m_world->standin.isRunning());
    QJsonArray rows;
    // The 25 saved tracks, "Zéphyr 1" to "Zéphyr 25", are five more than the library block lists.
    // The accent in the title lets the unaccented query of libraryBlockShowsTwentyOfTheMatches()
    // check accent folding as well.
    for (int i = 0; i < 25; ++i)
        rows.append(DiscoveryFixture::libraryRow("saved_track", QString("z%1").arg(i), QString("Zéphyr %1").arg(i + 1), "Vent d'Ouest", i));
    // When this check fails, Qt Test runs none of the test functions, so they can rely on a
    // signed-in session with three linked services.
    QVERIFY(m_world->signIn({"spotify", "apple_music", "deezer"}, rows));
}

void SearchPageTest::init()
{
    // Qt Test calls this before each data row too. The exact request counts below (1, 3 and 5)
    // rely on starting from zero, and a scripted answer must not reach the next row.
    m_world->reset();
}

std::unique_ptr<SearchModel> SearchPageTest::model(const QString &query)
{
    auto search = std::make_unique<SearchModel>();
    // Session and query are both set before start(), so the first request already carries them.
    search->setSession(m_world->session.get());
    search->setQuery(query);
    search->start();
    return search;
}

QQuickItem *SearchPageTest::page(PageWindow &window, const QString &query)
{
    // The query is handed over as a context property instead of being pasted into the QML text, so
    // quotes, tabs and accents need no QML escaping. It must be set before make(), because the
    // binding to testQuery is evaluated when the page is created.
    window.engine.rootContext()->setContextProperty("testQuery", query);
    return window.make("Flickable { width: 1000; height: 900; contentHeight: page.height\n"
                       "  SearchPage { id: page; width: 960; query: testQuery; session: testSession } }");
}

// Query values are escaped so that "&", "+" and non-ASCII letters reach the backend as typed.
void SearchPageTest::queryReachesTheBackendEscaped_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("ampersand") << "R&B" << QByteArray("/api/mobile/search?q=R%26B");
    QTest::newRow("plus") << "C++" << QByteArray("/api/mobile/search?q=C%2B%2B");
    // Non-ASCII letters are escaped byte by byte from their UTF-8 form: "É" is the two bytes C3
    // 89, hence %C3%89.
    QTest::newRow("accent") << QString::fromUtf8("Électro") << QByteArray("/api/mobile/search?q=%C3%89lectro");
    // The backend gets the spaces at both ends, written %20 and not "+". Matching in the user's
    // library trims them instead, see libraryBlockShowsTwentyOfTheMatches().
    QTest::newRow("spaces kept") << " jazz " << QByteArray("/api/mobile/search?q=%20jazz%20");
}

void SearchPageTest::queryReachesTheBackendEscaped()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, target);
    auto search = model(query);
    QTRY_VERIFY(search->hasResults());
    const auto requests = m_world->backendRequests("/api/mobile/search");
    // One search without a chosen service is one request, and its target has no provider
    // parameter: the choice of service is left to the backend.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().target, target);
}

void SearchPageTest::interleave_data()
{
    QTest::addColumn<QList<QStringList>>("lists");
    QTest::addColumn<QStringList>("merged");
    // The first round takes A1, B1 and C1. B has run out in the second, which gives A2 and C2, and
    // the third finds just C3.
    QTest::newRow("uneven lists take turns")
        << QList<QStringList>{{"A1", "A2"}, {"B1"}, {"C1", "C2", "C3"}} << QStringList{"A1", "B1", "C1", "A2", "C2", "C3"};
    QTest::newRow("an empty list is skipped") << QList<QStringList>{{}, {"B1", "B2"}} << QStringList{"B1", "B2"};
    QTest::newRow("no lists") << QList<QStringList>{} << QStringList{};
}

void SearchPageTest::interleave()
{
    QFETCH(QList<QStringList>, lists);
    QFETCH(QStringList, merged);
    QCOMPARE(QStringList(AllServicesSearch::interleave(lists)), merged);
}

// Every service is asked at once; the answers, whatever order they come back in, are put in the
// services' order, one per service: the first that came back naming it.
void SearchPageTest::allServicesKeepTheServicesOrder_data()
{
    QTest::addColumn<QStringList>("bodies");    // per service of the list: "provider:titles:delay", or "500"
    QTest::addColumn<QStringList>("expected");
    // The delays of 300, 150 and 50 ms make Deezer answer first and Spotify last, yet the expected
    // list follows the services' order.
    QTest::newRow("answers arriving in reverse order")
        << QStringList{"spotify:A1,A2:300", "apple_music:B1:150", "deezer:C1,C2,C3:50"}
        << QStringList{"spotify=A1,A2", "apple_music=B1", "deezer=C1,C2,C3"};
    QTest::newRow("a failing service is left out")
        << QStringList{"spotify:A1:100", "500", "deezer:C1:10"} << QStringList{"spotify=A1", "deezer=C1"};
    // The request sent for Apple Music is answered after 20 ms by a body that calls itself
    // Spotify. It takes Spotify's place, the real Spotify answer at 300 ms is dropped, and Apple
    // Music is absent because no answer names it.
    QTest::newRow("the earliest answer naming a service wins")
        << QStringList{"spotify:A1:300", "spotify:X1:20", "deezer:C1:150"} << QStringList{"spotify=X1", "deezer=C1"};
}

void SearchPageTest::allServicesKeepTheServicesOrder()
{
    QFETCH(QStringList, bodies);
    QFETCH(QStringList, expected);
    const QStringList services{"spotify", "apple_music", "deezer"};
    for (int i = 0; i < services.size(); ++i) {
        const QByteArray path = "/api/mobile/search?q=mix&provider=" + services[i].toUtf8();
        // "spotify:A1,A2:300" splits into provider, titles and delay. "500" has no colon, so it
        // stays a single part and is used as the HTTP status.
        const QStringList parts = bodies[i].split(':');
        if (parts.size() == 1)
            m_world->standin.fault("backend", "GET", path, parts[0].toInt(), "{}");
        else
            m_world->standin.fault("backend", "GET", path, 200, answer(parts[0], parts[1].split(',')), parts[2].toInt());
    }
    // The coroutine takes the list by value, so its frame owns a copy for as long as the searches
    // run. QCoro::waitFor() spins the event loop until it has finished.
    auto run = [](QList<MusicProvider> services) -> QCoro::Task<QList<CatalogResults>> {
        co_return co_await AllServicesSearch::run(QStringLiteral("mix"), services);
    };
    const QList<CatalogResults> answers = QCoro::waitFor(run(allProviders()));
    QCOMPARE(titles(answers), expected);
    // A failing service still counts as one request, so this also shows that a failed search is
    // not sent again.
    QCOMPARE(m_world->backendRequests("/api/mobile/search").size(), 3);
}

void SearchPageTest::allViewShowsTheMergedAnswers()
{
    // The search without a provider answers S1, a title that no per-service answer holds. S1
    // missing from the merged list below therefore shows that the first answer is not mixed in.
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=mix", 200, answer("spotify", {"S1"}));
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=mix&provider=spotify", 200, answer("spotify", {"A1", "A2"}), 300);
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=mix&provider=apple_music", 200, answer("apple_music", {"B1"}), 150);
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=mix&provider=deezer", 200, answer("deezer", {"C1", "C2", "C3"}), 50);
    PageWindow window(m_world->session.get());
    QQuickItem *root = page(window, "mix");
    QVERIFY(root);
    auto *search = root->findChild<SearchModel *>("searchModel");
    QTRY_VERIFY(search->hasResults());
    QCOMPARE(PageWindow::text(root, "resultsSource"), QStringLiteral("Sur Spotify"));
    QVERIFY(PageWindow::shows(root, "serviceChips"));
    // The backend's default service is the selected chip.
    QVERIFY(PageWindow::find(root, "chip-spotify")->property("selected").toBool());
    QVERIFY(!PageWindow::find(root, "chip-all")->property("selected").toBool());

    // The fastest scripted answer takes 50 ms, so the checks right after the click see the page
    // while it is still loading; they must stay ahead of the first wait.
    window.click(PageWindow::find(root, "chip-all"));
    // While the services answer, the single answer stays under the progress indicator.
    QVERIFY(PageWindow::shows(root, "searchingAll"));
    QCOMPARE(PageWindow::findAll(root, "resultTracks").size(), 1);
    QTRY_VERIFY(search->allView());
    QVERIFY(!PageWindow::shows(root, "searchingAll"));
    QCOMPARE(PageWindow::text(root, "resultsSource"), QStringLiteral("Sur tous tes services"));
    // The services' order decides who goes first in each round, not the arrival order: Deezer
    // answers first here, but C1 comes third.
    QCOMPARE(titles(search->shownTracks()), (QStringList{"A1", "B1", "C1", "A2", "C2", "C3"}));
    // "all" stands where a single service's name would be, so the merged list and a one-service
    // list of the same query have different sources.
    QCOMPARE(search->tracksSource(), QStringLiteral("search:all:mix"));

    QQuickItem *tracks = PageWindow::find(root, "resultTracks");
    QVERIFY(tracks);
    QCOMPARE(tracks->property("showSource").toBool(), true);
    const QStringList shown = PageWindow::shownTexts(tracks);
    // The shown texts also contain artists, albums and the like, so only the six known titles are
    // kept, in the order in which they are shown.
    QStringList order;
    for (const QString &text : shown) {
        if (QStringList{"A1", "A2", "B1", "C1", "C2", "C3"}.contains(text))
            order.append(text);
    }
    // Two columns: the first three rows, then the other three.
    QCOMPARE(order, (QStringList{"A1", "B1", "C1", "A2", "C2", "C3"}));

    // Picking one service leaves the merged view and asks that service alone.
    window.click(PageWindow::find(root, "chip-deezer"));
    // The model is polled until the new answer is in, because the click merely starts the request.
    // The scripted Deezer answer from above serves this second request too.
    QTRY_COMPARE(search->answeredProvider(), QStringLiteral("deezer"));
    QVERIFY(!search->allView());
    QVERIFY(PageWindow::find(root, "chip-deezer")->property("selected").toBool());
    QCOMPARE(search->tracksSource(), QStringLiteral("search:deezer:mix"));
}

void SearchPageTest::notices_data()
{
    QTest::addColumn<QByteArray>("body");      // the single answer; "500" fails
    QTest::addColumn<bool>("all");             // then pick "Tout", every service answering `body`
    QTest::addColumn<QString>("notice");       // the results notice
    QTest::addColumn<QString>("failedNotice"); // the notice that stands for a missing answer
    const QString none;
    // The answer still carries a track, so the notice has to appear beside results and not just in
    // their place.
    QTest::newRow("service to relink")
        << answer("spotify", {"A1"}, {{"error", "reconnect"}}) << false
        << QString::fromUtf8("Spotify ne répond plus pour ce compte : délie puis relie-le depuis ton profil.") << none;
    QTest::newRow("another error code")
        << answer("spotify", {}, {{"error", "rate_limited"}}) << false
        << QString::fromUtf8("La recherche Spotify n'est pas disponible pour le moment.") << none;
    // Neither an error code nor an item: this is what separates "nothing found" from a service
    // that is unavailable.
    QTest::newRow("nothing found")
        << answer("spotify", {}) << false
        << QString::fromUtf8("Rien trouvé sur Spotify pour « zz ». Essaie avec moins de mots, ou une autre orthographe.") << none;
    // "500" is a marker that notices() compares with, not a body that gets sent. With no earlier
    // answer to keep, the failure is told by the other notice and the results notice stays hidden.
    QTest::newRow("first search fails") << QByteArray("500") << false << none
                                        << QString::fromUtf8("La recherche n'est pas disponible pour le moment.");
    QTest::newRow("every service errs, items or not")
        << answer("spotify", {"A1"}, {{"error", "unavailable"}}) << true
        << QString::fromUtf8("La recherche tous tes services n'est pas disponible pour le moment.") << none;
}

void SearchPageTest::notices()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, all);
    QFETCH(QString, notice);
    QFETCH(QString, failedNotice);
    if (body == "500") {
        // The "*" covers whatever query and provider follow, so every search of this row gets the
        // same answer.
        m_world->standin.fault("backend", "GET", "/api/mobile/search*", 500, "{}");
    } else if (!all) {
        m_world->standin.fault("backend", "GET", "/api/mobile/search*", 200, body);
    } else {
        // The opening search gets an answer without an error, so the page has results and a "Tout"
        // chip to click before the erring services are asked.
        m_world->standin.fault("backend", "GET", "/api/mobile/search?q=zz", 200, answer("spotify", {"S1"}));
        // Each service needs a body that names it, since only the first answer naming a service is
        // kept. `body` is copied before the replacement because replace() edits in place; the
        // track ids and the label go on saying Spotify.
        for (const QString provider : {"spotify", "apple_music", "deezer"})
            m_world->standin.fault("backend", "GET", "/api/mobile/search?q=zz&provider=" + provider.toUtf8(), 200,
                                   QByteArray(body).replace("\"provider\":\"spotify\"", "\"provider\":\"" + provider.toUtf8() + "\""));
    }
    // The page starts its search by itself once it is created, so the answers have to be scripted
    // before this point.
    PageWindow window(m_world->session.get());
    QQuickItem *root = page(window, "zz");
    auto *search = root->findChild<SearchModel *>("searchModel");
    // The row whose first search fails never gets results, so waiting for hasResults() alone would
    // time out there.
    QTRY_VERIFY(search->hasResults() || search->failed());
    if (all) {
        window.click(PageWindow::find(root, "chip-all"));
        QTRY_VERIFY(search->allView());
    }
    // Visibility is compared in both directions: an empty expected text means that the notice must
    // be hidden, not that it goes unchecked.
    QCOMPARE(PageWindow::shows(root, "resultsNotice"), !notice.isEmpty());
    if (!notice.isEmpty())
        QCOMPARE(PageWindow::text(root, "resultsNotice"), notice);
    QCOMPARE(PageWindow::shows(root, "failedNotice"), !failedNotice.isEmpty());
    if (!failedNotice.isEmpty())
        QCOMPARE(PageWindow::text(root, "failedNotice"), failedNotice);
    QVERIFY(!PageWindow::shows(root, "searching"));
}

// A chip whose search fails leaves the earlier answer on screen, without a failure notice.
void SearchPageTest::laterFailureKeepsTheAnswer()
{
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=minuit&provider=deezer", 502, "{}");
    PageWindow window(m_world->session.get());
    QQuickItem *root = page(window, "minuit");
    auto *search = root->findChild<SearchModel *>("searchModel");
    QTRY_VERIFY(search->hasResults());
    const QStringList before = titles(search->shownTracks());
    QVERIFY(!before.isEmpty());

    window.click(PageWindow::find(root, "chip-deezer"));
    QTRY_VERIFY(search->failed());
    QCOMPARE(titles(search->shownTracks()), before);
    // failed() describes the latest search while answeredProvider() describes the answer on
    // screen, so the two may speak of different services.
    QCOMPARE(search->answeredProvider(), QStringLiteral("spotify"));
    QVERIFY(!PageWindow::shows(root, "failedNotice"));
    QVERIFY(!PageWindow::shows(root, "resultsNotice"));
    QVERIFY(PageWindow::shows(root, "resultTracks"));
}

// Leaving the merged view while it loads: its late answers never replace the chosen service's.
void SearchPageTest::supersededSearchWritesNothing()
{
    // The 400 ms delays keep the merged search unfinished while the test moves on to Deezer, whose
    // scripted answer has no delay.
    m_world->standin.setSettings(QJsonObject{{"searchDelayMs", QJsonObject{{"spotify", 400}, {"apple_music", 400}}}});
    m_world->standin.fault("backend", "GET", "/api/mobile/search?q=jazz&provider=deezer", 200, answer("deezer", {"D1"}));
    auto search = model("jazz");
    QTRY_VERIFY(search->hasResults());
    search->chooseAll();
    QVERIFY(search->searchingAll());
    search->choose("deezer");
    QTRY_COMPARE(search->answeredProvider(), QStringLiteral("deezer"));
    // The merged search's slowest service has answered by now.
    QTRY_COMPARE(m_world->backendRequests("/api/mobile/search").size(), 5);
    // Longer than the 400 ms delay, so the late answers have had time to arrive and do harm before
    // the state is checked.
    QTest::qWait(500);
    QVERIFY(!search->showAll());
    QVERIFY(!search->allResults().has_value());
    QCOMPARE(titles(search->shownTracks()), QStringList{"D1"});
}

void SearchPageTest::oneServiceHasNoChips()
{
    auto body = answer("deezer", {"D1"});
    // Works on the compact text made by answer(). The answer now lists a single service, and with
    // nothing to choose between, the page shows neither the chips nor "Tout".
    body.replace("[\"spotify\",\"apple_music\",\"deezer\"]", "[\"deezer\"]");
    m_world->standin.fault("backend", "GET", "/api/mobile/search*", 200, body);
    PageWindow window(m_world->session.get());
    QQuickItem *root = page(window, "solo");
    auto *search = root->findChild<SearchModel *>("searchModel");
    QTRY_VERIFY(search->hasResults());
    QVERIFY(!PageWindow::shows(root, "serviceChips"));
    QVERIFY(!PageWindow::shows(root, "chip-all"));
}

void SearchPageTest::libraryMatches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("relaxed");      // empty: none
    QTest::addColumn<QStringList>("cards");    // titles
    QTest::addColumn<QStringList>("tracks");   // ids
    // Both hits come from the artist, "Léa Moreau" and "LEA". Saved tracks come before recent
    // ones, which puts 1 ahead of 3.
    QTest::newRow("case and accents ignored") << "lea" << "" << QStringList{} << QStringList{"spotify:1", "spotify:3"};
    // Playlist "p1" is in the library twice and is expected twice: repeated cards stay, unlike
    // repeated tracks. Track 2 is found through the album of its copy among the top tracks.
    QTest::newRow("accented query, plain text") << QString::fromUtf8("ÉTÉ") << "" << QStringList{"Été indien", "Été indien"}
                                                << QStringList{"spotify:2"};
    // The title is "Νύχτα", so Greek capitals and the accent on the upsilon have to be folded as
    // well.
    QTest::newRow("beyond Latin letters") << QString::fromUtf8("ΝΥΧΤΑ") << "" << QStringList{} << QStringList{"spotify:4"};
    // Track 3, by "LEA", is not expected, so "zzz lea" is matched as a whole and not word by word.
    // Both hits come from "nuit", which is also found inside "Minuit".
    QTest::newRow("relaxed text widens") << "zzz lea" << "nuit" << QStringList{"Nuit blanche"}
                                         << QStringList{"spotify:1"};
    QTest::newRow("empty query finds nothing") << "" << "" << QStringList{} << QStringList{};
    // Track 1 is both a saved and a top track and is listed once.
    QTest::newRow("first occurrence wins") << "Minuit" << "" << QStringList{} << QStringList{"spotify:1"};
}

void SearchPageTest::libraryMatches()
{
    QFETCH(QString, query);
    QFETCH(QString, relaxed);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, tracks);
    Library library;
    library.playlists = {libraryCard("p1", QString::fromUtf8("Été indien"), ""), libraryCard("p2", "Nuit blanche", "Orbel"),
                         libraryCard("p1", QString::fromUtf8("Été indien"), "")};
    library.savedTracks = {libraryTrack("1", "Minuit", QString::fromUtf8("Léa Moreau"))};
    // Track 2 has the album "Été" here and the default album among the recent tracks, so the
    // accented query can match just this copy.
    library.topTracks = {libraryTrack("2", "Horizon", "Juniper Vale", QString::fromUtf8("Été")),
                         libraryTrack("1", "Minuit", QString::fromUtf8("Léa Moreau"))};
    library.recentTracks = {libraryTrack("3", "Ailleurs", "LEA"), libraryTrack("2", "Horizon", "Juniper Vale"),
                            libraryTrack("4", QString::fromUtf8("Νύχτα"), "Orbel")};

    // A data row can't hold "no value" in a QString column, so an empty text stands for it and is
    // turned into nullopt here.
    const LibraryMatches found = LibraryMatches::find(library, query, relaxed.isEmpty() ? std::nullopt : std::optional(relaxed));
    QStringList cardTitles, trackIds;
    for (const LibraryCard &card : found.cards)
        cardTitles.append(card.title);
    for (const Track &track : found.tracks)
        trackIds.append(track.id);
    QCOMPARE(cardTitles, cards);
    QCOMPARE(trackIds, tracks);
}

// 25 tracks of the library match: the lead counts them all, the list shows 20; the query is
// matched trimmed while the title keeps it as typed.
void SearchPageTest::libraryBlockShowsTwentyOfTheMatches()
{
    PageWindow window(m_world->session.get());
    QQuickItem *root = page(window, QString::fromUtf8(" zephyr\t"));
    auto *search = root->findChild<SearchModel *>("searchModel");
    QTRY_VERIFY(search->hasResults());
    // The two spaces after the opening quote are the one belonging to the quotation mark and the
    // one typed in the query.
    QVERIFY(PageWindow::shownTexts(root).contains(QString::fromUtf8("«  zephyr\t »")));
    QVERIFY(PageWindow::shownTexts(root).contains(QString::fromUtf8("DANS TA BIBLIOTHÈQUE")));
    QQuickItem *list = PageWindow::find(root, "libraryTracks");
    QVERIFY(list);
    QCOMPARE(list->property("lead").toString(), QStringLiteral("25 titres"));
    QCOMPARE(list->property("tracks").toList().size(), 20);
    // The source keeps the query untrimmed too, so the space after the colon is the typed one.
    QCOMPARE(list->property("source").toString(), QString::fromUtf8("search: zephyr\t"));
}

// Besides running the tests, this creates the application object whose event loop the waits above
// depend on.
QTEST_MAIN(SearchPageTest)
#include "tst_SearchPage.moc"
