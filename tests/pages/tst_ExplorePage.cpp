// The explore page against the stand-in's backend: its lead, the genre chips and what a chip
// asks for, and how failures and the answer's own message show.
#include "DiscoveryFixture.h"

#include "core/Defaults.h"
#include "pages/ExploreModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// An explore answer; `genres` as "id=name".
QByteArray exploreAnswer(const QString &provider, bool previewsOnly, const QStringList &genres, const QJsonObject &extra = {})
{
    QJsonArray genreList;
    // Everything after the first equals sign is the name, so "pop=Pop" gives the id pop and the
    // name Pop.
    for (const QString &genre : genres)
        genreList.append(QJsonObject{{"id", genre.section('=', 0, 0)}, {"name", genre.section('=', 1)}});
    // The label knows two services: a provider other than deezer is labelled Spotify.
    QJsonObject object{{"provider", provider}, {"serviceLabel", provider == "deezer" ? "Deezer" : "Spotify"},
                       {"previewsOnly", previewsOnly}, {"genres", genreList},
                       {"tracks", QJsonArray{}}, {"albums", QJsonArray{}}, {"playlists", QJsonArray{}}};
    // Inserting an existing key replaces its value, so extra can fill a list that is empty by
    // default, such as albums, as well as add a key such as error.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class ExplorePageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void lead_data();
    void lead();
    void genreChipLoadsItsCharts();
    void failedGenreKeepsTheChips();
    void firstFailure();
    void quickChipSwitchShowsNoFailure();
    void answerMessageIsPlainText();

private:
    QQuickItem *page(PageWindow &window);
    // The model is found inside the page by its object name, so a test reads the very state the
    // page is drawn from.
    static ExploreModel *model(QQuickItem *root) { return root->findChild<ExploreModel *>("exploreModel"); }

    std::unique_ptr<DiscoveryFixture> m_world;
};

void ExplorePageTest::initTestCase()
{
    // Set before any page is made, since the expected texts below are French.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    m_world = std::make_unique<DiscoveryFixture>();
    QVERIFY(m_world->signIn({"spotify"}));
}

void ExplorePageTest::init()
{
    // This resets the fixture, not the pointer, so the world made in initTestCase stays. The
    // request counts below start from here: genreChipLoadsItsCharts expects exactly two and clears
    // none itself.
    m_world->reset();
}

QQuickItem *ExplorePageTest::page(PageWindow &window)
{
    return window.make("ExplorePage { width: 960 }");
}

void ExplorePageTest::lead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("chips");
    // The user is signed in to Spotify, so this row also shows that the lead names the service
    // given in the answer.
    QTest::newRow("previews only")
        << exploreAnswer("deezer", true, {"pop=Pop"})
        << QString::fromUtf8("Les classements du moment sur Deezer. Extraits de 30 secondes.") << true;
    QTest::newRow("whole tracks, no genres")
        << exploreAnswer("spotify", false, {}) << QString::fromUtf8("Les classements du moment sur Spotify.") << false;
}

void ExplorePageTest::lead()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, lead);
    QFETCH(bool, chips);
    // A fault with status 200 serves as a prepared answer: the page receives this body as a
    // success.
    m_world->standin.fault("backend", "GET", "/api/mobile/explore", 200, body);
    PageWindow window;
    QQuickItem *root = page(window);
    QTRY_VERIFY(model(root)->hasAnswer());
    QVERIFY(PageWindow::shownTexts(root).contains(lead));
    // Without genres not even "Tout" shows.
    QCOMPARE(PageWindow::shows(root, "genre-all"), chips);
    QVERIFY(!PageWindow::shows(root, "loading"));
}

// A chip is selected at once and asks for its genre; the last charts stay until the new ones come.
void ExplorePageTest::genreChipLoadsItsCharts()
{
    PageWindow window;
    QQuickItem *root = page(window);
    // Checked before the event loop has run again, while the first answer is still awaited.
    QVERIFY(PageWindow::shows(root, "loading"));
    ExploreModel *explore = model(root);
    QTRY_VERIFY(explore->hasAnswer());
    QVERIFY(PageWindow::find(root, "genre-all")->property("selected").toBool());
    QCOMPARE(PageWindow::find(root, "chartTracks")->property("source").toString(), QStringLiteral("explore:spotify:all"));
    const int allAlbums = explore->albums().size();

    // The 300 ms hold the jazz charts back long enough for the checks after the click to see the
    // page between the two answers.
    m_world->standin.delay("backend", "GET", "/api/mobile/explore?genre=jazz", 300, 1);
    window.click(PageWindow::find(root, "genre-jazz"));
    QVERIFY(PageWindow::find(root, "genre-jazz")->property("selected").toBool());
    QVERIFY(!PageWindow::find(root, "genre-all")->property("selected").toBool());
    QCOMPARE(explore->albums().size(), allAlbums);
    QVERIFY(PageWindow::shows(root, "chartAlbums"));
    QTRY_VERIFY(explore->albums().size() < allAlbums);
    QCOMPARE(PageWindow::find(root, "chartTracks")->property("source").toString(), QStringLiteral("explore:spotify:jazz"));
    // Gathered by path whatever the query, so the opening request and the chip's both count.
    const auto requests = m_world->backendRequests("/api/mobile/explore");
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.last().target, QByteArray("/api/mobile/explore?genre=jazz"));
}

void ExplorePageTest::failedGenreKeepsTheChips()
{
    // The query is part of the target, so just the rock request fails and the opening one still
    // brings the chips.
    m_world->standin.fault("backend", "GET", "/api/mobile/explore?genre=rock", 500, "{}");
    PageWindow window;
    QQuickItem *root = page(window);
    ExploreModel *explore = model(root);
    QTRY_VERIFY(explore->hasAnswer());

    window.click(PageWindow::find(root, "genre-rock"));
    QTRY_VERIFY(PageWindow::shows(root, "failedNotice"));
    QCOMPARE(PageWindow::text(root, "failedNotice"), QString::fromUtf8("Les classements ne sont pas disponibles pour le moment."));
    QVERIFY(!PageWindow::shows(root, "chartTracks"));
    QVERIFY(PageWindow::find(root, "genre-rock")->property("selected").toBool());
    // The lead comes from the earlier answer and outlives the failed genre.
    QVERIFY(PageWindow::shownTexts(root).contains(QString::fromUtf8("Les classements du moment sur Spotify.")));

    // Another chip tries again, and its success clears the failure.
    window.click(PageWindow::find(root, "genre-all"));
    QTRY_VERIFY(!explore->failed());
    QVERIFY(!PageWindow::shows(root, "failedNotice"));
    QVERIFY(PageWindow::shows(root, "chartTracks"));
}

void ExplorePageTest::firstFailure()
{
    m_world->standin.fault("backend", "GET", "/api/mobile/explore", 503, "{}");
    PageWindow window;
    QQuickItem *root = page(window);
    QTRY_VERIFY(PageWindow::shows(root, "failedNotice"));
    QVERIFY(!PageWindow::shows(root, "genre-all"));
    QVERIFY(!PageWindow::shows(root, "loading"));
    // Comparing the whole list also rules out a lead: no answer has named a service yet.
    QCOMPARE(PageWindow::shownTexts(root), (QStringList{"Explorer", QString::fromUtf8("Les classements ne sont pas disponibles pour le moment.")}));
}

// A genre left before its charts came writes nothing: its failure never shows.
void ExplorePageTest::quickChipSwitchShowsNoFailure()
{
    m_world->standin.fault("backend", "GET", "/api/mobile/explore?genre=pop", 500, "{}", 300);
    PageWindow window;
    QQuickItem *root = page(window);
    ExploreModel *explore = model(root);
    QTRY_VERIFY(explore->hasAnswer());
    // Chosen on the model directly, with no wait between the two, so pop is left while its answer
    // is still 300 ms away.
    explore->choose("pop");
    explore->choose("rock");
    QTRY_COMPARE(explore->playSource(), QStringLiteral("explore:spotify:rock"));
    // The opening request, pop and rock: the abandoned genre was really asked for, so its failure
    // does come back.
    QTRY_COMPARE(m_world->backendRequests("/api/mobile/explore").size(), 3);
    // A fixed wait, because a check that something stays absent would pass at once if polled. It
    // outlasts the 300 ms of the failure.
    QTest::qWait(450);   // the abandoned genre's failure has come back by now
    QVERIFY(!explore->failed());
    QVERIFY(!PageWindow::shows(root, "failedNotice"));
    QVERIFY(PageWindow::find(root, "genre-rock")->property("selected").toBool());
}

void ExplorePageTest::answerMessageIsPlainText()
{
    const QString message = QStringLiteral("<b>Quota</b> atteint");
    QJsonArray albums{QJsonObject{{"source", "spotify:album:a1"}, {"provider", "spotify"}, {"itemId", "a1"},
                                  {"title", "Album"}, {"subtitle", "Artiste"}}};
    m_world->standin.fault("backend", "GET", "/api/mobile/explore", 200,
                           exploreAnswer("spotify", false, {"pop=Pop"}, {{"error", message}, {"albums", albums}}));
    PageWindow window;
    QQuickItem *root = page(window);
    QTRY_VERIFY(PageWindow::shows(root, "answerNotice"));
    // The tags must come through as typed. The text property alone does not tell how they are
    // drawn, hence the check of the label's format below.
    QCOMPARE(PageWindow::text(root, "answerNotice"), message);
    // value(0) gives null when there is no child, which the next check catches.
    QQuickItem *label = PageWindow::find(root, "answerNotice")->childItems().value(0);
    QVERIFY(label);
    QCOMPARE(label->property("textFormat").toInt(), 0 /* Text.PlainText */);
    // The message sits above the sections of the same answer.
    QVERIFY(PageWindow::shows(root, "chartAlbums"));
}

// The pages are shown and clicked in a window, so this test needs a GUI application.
QTEST_MAIN(ExplorePageTest)
#include "tst_ExplorePage.moc"
