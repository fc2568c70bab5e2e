// An artist's page against the stand-in's backend and the user's library, played through the
// real player (fake engines): the header's texts, the sections an answer gives, what stands in
// when the backend has no page, and links that are not web addresses.
#include "DiscoveryFixture.h"

#include "common/FakePlaybackEngine.h"

#include "account/Session.h"
#include "core/Defaults.h"
#include "pages/ArtistPageModel.h"
#include "playback/Player.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Prefixes the id, so "n1" travels as "spotify:n1". The prefix is fixed: an answer whose provider
// is overridden to "deezer" still carries these ids in its default top tracks.
QJsonObject track(const QString &id, const QString &title)
{
    return QJsonObject{{"id", "spotify:" + id}, {"title", title}, {"artist", "Nour"}, {"album", "Album"},
                       {"albumId", ""}, {"format", "MP3"}, {"duration", 180}, {"label", ""}};
}

// `single` decides which of the two shelves a release is expected on. `year` is a QJsonValue
// rather than a string so that a caller can pass QJsonValue(), which is written as JSON null.
QJsonObject release(const QString &id, const QString &title, bool single, const QJsonValue &year = "2021")
{
    return QJsonObject{{"id", id}, {"title", title}, {"year", year}, {"single", single}};
}

// An artist answer for "Nour": the fields given in `fields` replace the defaults.
QByteArray artistAnswer(const QJsonObject &fields = {})
{
    // The default releases cover both shelves and both year cases: an album from 2021 and a single
    // with a null year, whose subtitle is then expected to be "Nour" with no year and no
    // separator.
    QJsonObject object{{"provider", "spotify"}, {"serviceLabel", "Spotify"}, {"name", "Nour"},
                       {"genres", QJsonArray{"Pop"}}, {"topTracks", QJsonArray{track("n1", "Aube"), track("n2", "Sel")}},
                       {"releases", QJsonArray{release("r1", "Premier", false), release("r2", "Éclat", true, QJsonValue())}}};
    // insert() overwrites a key that exists and adds one that doesn't. Passing "releases"
    // therefore drops both default releases instead of adding to them, while "fans" or "url"
    // extend the object.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Flattens a shelf into strings that QCOMPARE can check and print. A Track gives its bare title,
// anything else is read as a LibraryCard and gives "title / subtitle", for example "Premier / 2021
// · Nour".
QStringList titles(const QVariantList &values)
{
    QStringList list;
    for (const QVariant &value : values) {
        if (value.canConvert<Track>())
            list.append(value.value<Track>().title);
        else
            list.append(value.value<LibraryCard>().title + " / " + value.value<LibraryCard>().subtitle);
    }
    return list;
}

} // namespace

class ArtistPageTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each of
    // its data rows. A slot ending in _data supplies the rows for the function of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void followers_data();
    void followers();
    void answeredPage();
    void header_data();
    void header();
    void libraryStandsInWithoutAPage();
    void onlyWebLinksOpen_data();
    void onlyWebLinksOpen();
    void playButtonFollowsThePlayer();

private:
    QQuickItem *page(PageWindow &window, const QString &name);
    // Looks the model up by its objectName anywhere below the page. It gives null when no such
    // object exists, and the tests use the result unchecked, so renaming "artistModel" in the page
    // breaks them all.
    static ArtistPageModel *model(QQuickItem *root) { return root->findChild<ArtistPageModel *>("artistModel"); }

    // Built once and shared, with the signed-in library in it, so a test that altered that library
    // would affect those after it. The player below is made anew for each run, so queue, source
    // and shuffle start fresh.
    std::unique_ptr<DiscoveryFixture> m_world;
    std::unique_ptr<PlayerHarness> m_player;
};

void ArtistPageTest::initTestCase()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    m_world = std::make_unique<DiscoveryFixture>();
    QJsonArray rows;
    // 35 tracks credited to "Nour Élan" (written two ways), one album with a picture; albums are
    // met first, so the album's credit names the artist.
    for (int i = 0; i < 35; ++i)
        rows.append(DiscoveryFixture::libraryRow("saved_track", QString("ne%1").arg(i), QString("Piste %1").arg(i + 1),
                                                 i % 2 ? "Nour Élan" : "NOUR ÉLAN feat. Sami", i));
    QJsonObject album = DiscoveryFixture::libraryRow("album", "nea", "Lueurs", "Nour Élan", 0);
    album.insert("artwork_url", m_world->standin.url("backend").toString() + "/media/art/ar01/600x600.png");
    rows.append(album);
    // A failure here makes Qt Test skip the test functions, as none of them could count on the
    // library.
    QVERIFY(m_world->signIn({"spotify"}, rows));
}

void ArtistPageTest::init()
{
    m_world->reset();
    // Set again for each run because followers() can leave the language at "en", while the other
    // tests expect French texts and locale=fr in the request.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    m_player = std::make_unique<PlayerHarness>();
    m_player->create();
}

void ArtistPageTest::cleanup()
{
    // Each test's PageWindow is a local holding a plain pointer to the player. It is already gone
    // when cleanup runs, so the player is not destroyed under a living page.
    m_player.reset();
}

QQuickItem *ArtistPageTest::page(PageWindow &window, const QString &name)
{
    // Must come before make(), since the page's `name` binding reads testName as it is created.
    // Passing the name through the context also spares it from being escaped into the QML source.
    window.engine.rootContext()->setContextProperty("testName", name);
    return window.make("ArtistPageView { width: 960; name: testName; session: testSession; player: testPlayer }");
}

void ArtistPageTest::followers_data()
{
    // Read from QLocale because the French separator is a kind of space that depends on Qt's
    // locale data. A literal here could differ from what the page formats.
    const QChar group = QLocale(QStringLiteral("fr_FR")).groupSeparator().at(0);
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one, French") << "fr" << qint64(1) << QString::fromUtf8("1 abonné");
    // Zero is expected in the plural, although the usual plural rules for French put 0 with 1. A
    // switch to such rules would fail on this row.
    QTest::newRow("none, French") << "fr" << qint64(0) << QString::fromUtf8("0 abonnés");
    QTest::newRow("grouped, French") << "fr" << qint64(12345) << "12" + QString(group) + QString::fromUtf8("345 abonnés");
    QTest::newRow("one, English") << "en" << qint64(1) << "1 follower";
    QTest::newRow("grouped, English") << "en" << qint64(1234567) << "1,234,567 followers";
}

void ArtistPageTest::followers()
{
    QFETCH(QString, language);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    QCOMPARE(ArtistPageModel::followersText(count), text);
}

// The demo catalogue's artist: header, sections, links, sources.
void ArtistPageTest::answeredPage()
{
    // The answer comes once the page has been laid out without it, as it does in the app.
    m_world->standin.delay("backend", "GET", "/api/mobile/artist*", 300);
    PageWindow window(m_world->session.get(), m_player->player.get());
    QQuickItem *root = page(window, QString::fromUtf8("léa moreau"));
    ArtistPageModel *artist = model(root);
    // QTRY_VERIFY keeps the event loop running and polls for up to five seconds by default, well
    // beyond the 300 ms delay.
    QTRY_VERIFY(artist->loaded());
    QVERIFY(artist->hasPage());
    // The page was asked for "léa moreau"; the header, and the source checked further down, take
    // the spelling of the answer instead.
    QCOMPARE(PageWindow::text(root, "artistName"), QString::fromUtf8("Léa Moreau"));
    QCOMPARE(PageWindow::text(root, "artistMeta"), QString::fromUtf8("Pop, Chanson · ") + ArtistPageModel::followersText(1284000));
    QVERIFY(!PageWindow::shows(root, "unavailableNotice"));
    QVERIFY(PageWindow::shows(root, "serviceLink"));
    QCOMPARE(PageWindow::find(root, "serviceLink")->property("text").toString(), QStringLiteral("Ouvrir dans Spotify"));
    QVERIFY(PageWindow::shows(root, "about"));
    QCOMPARE(PageWindow::text(root, "aboutText"), QString::fromUtf8("Chanteuse lyonnaise aux mélodies nocturnes."));

    QQuickItem *popular = PageWindow::find(root, "popularTracks");
    QVERIFY(popular);
    QCOMPARE(popular->property("lead").toString(), QStringLiteral("Infos et titres : Spotify."));
    QCOMPARE(popular->property("source").toString(), QString::fromUtf8("artist:spotify:Léa Moreau"));
    // The album shelf and the single shelf split the releases, each tile saying its year and the artist.
    QVERIFY(PageWindow::shows(root, "albums"));
    // contains() leaves room for other releases in the demo catalogue; only these two are pinned
    // to their shelves.
    QVERIFY(titles(artist->albums()).contains(QString::fromUtf8("Lumières de minuit / 2021 · Léa Moreau")));
    QVERIFY(titles(artist->singles()).contains(QString::fromUtf8("Horizon / 2024 · Léa Moreau")));
    const auto requests = m_world->backendRequests("/api/mobile/artist");
    // One request for the whole life of the page: laying it out and receiving the answer must not
    // ask again. A failed comparison also returns here, before first() is called on an empty list.
    QCOMPARE(requests.size(), 1);
    // The name is sent as the page was given it, lower case, in percent-encoded UTF-8.
    QCOMPARE(requests.first().target, QByteArray("/api/mobile/artist?name=l%C3%A9a%20moreau&locale=fr"));

    // The sections that came with the answer take their places below the header, one after the
    // other, with the page grown to hold them.
    window.settle();
    // Lower edge of the previous section in the page's coordinates. If one ends at 200.3, the next
    // may start no higher than 199.8; the half point absorbs rounding. The names in the list must
    // follow the visual order, and a section of zero height fails too.
    qreal bottom = 0;
    for (const char *name : {"artistHeader", "artistButtons", "about", "popularTracks", "albums", "singles", "libraryTracks"}) {
        QQuickItem *section = PageWindow::find(root, name);
        QVERIFY2(section, name);
        const QRectF box = section->mapRectToItem(root, QRectF(0, 0, section->width(), section->height()));
        QVERIFY2(box.top() >= bottom - 0.5 && box.height() > 0, qPrintable(QStringLiteral("%1 at %2, the previous section ends at %3").arg(name).arg(box.top()).arg(bottom)));
        bottom = box.bottom();
    }
    QVERIFY(root->implicitHeight() >= bottom - 0.5);
}

void ArtistPageTest::header_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QStringList>("albums");
    QTest::addColumn<QStringList>("singles");
    // Of five genres only the first three are kept, and "fans" is the field that holds the
    // follower count, here 2 and so plural.
    QTest::newRow("five genres and followers")
        << artistAnswer({{"genres", QJsonArray{"Pop", "Soul", "Jazz", "Funk", "Disco"}}, {"fans", 2}})
        << QString::fromUtf8("Pop, Soul, Jazz · 2 abonnés") << QString::fromUtf8("Infos et titres : Spotify.")
        << QStringList{QString::fromUtf8("Premier / 2021 · Nour")} << QStringList{QString::fromUtf8("Éclat / Nour")};
    // With neither genres nor followers the meta text is empty and its line hidden. The default
    // top tracks remain, so the popular section still exists to carry Deezer's lead, and the two
    // singles leave the album shelf empty and hidden.
    QTest::newRow("no genres, no followers, Deezer, only singles")
        << artistAnswer({{"genres", QJsonArray{}}, {"provider", "deezer"}, {"serviceLabel", "Deezer"},
                         {"releases", QJsonArray{release("s1", "Un", true), release("s2", "Deux", true)}}})
        << QString() << QString::fromUtf8("Extraits de 30 secondes.")
        << QStringList{} << QStringList{QString::fromUtf8("Un / 2021 · Nour"), QString::fromUtf8("Deux / 2021 · Nour")};
}

void ArtistPageTest::header()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, meta);
    QFETCH(QString, lead);
    QFETCH(QStringList, albums);
    QFETCH(QStringList, singles);
    // Installed before the page is created, because creating it is what sends the request.
    m_world->standin.fault("backend", "GET", "/api/mobile/artist*", 200, body);
    PageWindow window(m_world->session.get(), m_player->player.get());
    QQuickItem *root = page(window, "Nour");
    ArtistPageModel *artist = model(root);
    QTRY_VERIFY(artist->hasPage());
    QCOMPARE(PageWindow::shows(root, "artistMeta"), !meta.isEmpty());
    QCOMPARE(artist->meta(), meta);
    QCOMPARE(PageWindow::find(root, "popularTracks")->property("lead").toString(), lead);
    QCOMPARE(titles(artist->albums()), albums);
    QCOMPARE(titles(artist->singles()), singles);
    QCOMPARE(PageWindow::shows(root, "albums"), !albums.isEmpty());
    QCOMPARE(PageWindow::shows(root, "singles"), !singles.isEmpty());
}

// No page for an artist the library knows, named in another case: the library's name and picture,
// its first 20 tracks, the notice, and buttons that play all of its tracks.
void ArtistPageTest::libraryStandsInWithoutAPage()
{
    m_world->standin.fault("backend", "GET", "/api/mobile/artist*", 404, "{}", 200);
    PageWindow window(m_world->session.get(), m_player->player.get());
    QQuickItem *root = page(window, QString::fromUtf8("nour élan"));
    ArtistPageModel *artist = model(root);
    // While the backend is asked, the library already fills the page, without the notice.
    QCOMPARE(PageWindow::text(root, "artistName"), QString::fromUtf8("Nour Élan"));
    // These checks have to stay ahead of the wait on loaded(): once the 404 has arrived, the
    // notice is expected to show.
    QVERIFY(!PageWindow::shows(root, "unavailableNotice"));
    QVERIFY(PageWindow::find(root, "artistButtons")->isEnabled());
    // loaded() turns true after a failed answer as well; hasPage() tells whether there is a page.
    QTRY_VERIFY(artist->loaded());
    QVERIFY(!artist->hasPage());
    QVERIFY(PageWindow::shows(root, "unavailableNotice"));
    QCOMPARE(PageWindow::text(root, "unavailableNotice"),
             QString::fromUtf8("Les infos de cet artiste ne sont pas disponibles pour le moment."));
    QCOMPARE(artist->picture(), QUrl(m_world->standin.url("backend").toString() + "/media/art/ar01/600x600.png"));
    QVERIFY(!PageWindow::shows(root, "popularTracks"));
    QVERIFY(!PageWindow::shows(root, "serviceLink"));
    QQuickItem *library = PageWindow::find(root, "libraryTracks");
    QVERIFY(library);
    // The section is capped at 20 rows, yet the play button below queues all 35 tracks, so the
    // queue can't come from the visible list.
    QCOMPARE(library->property("tracks").toList().size(), 20);
    QCOMPARE(library->property("source").toString(), QString::fromUtf8("artist:library:Nour Élan"));

    window.click(PageWindow::find(root, "playButton"));
    Player &player = *m_player->player;
    QCOMPARE(player.source(), std::optional<QString>(QString::fromUtf8("artist:library:Nour Élan")));
    QCOMPARE(player.queue().size(), 35);
    // The track from i = 0, credited in capitals with a guest. Its place at the head shows that
    // both spellings were gathered under one artist, in library order.
    QCOMPARE(player.current()->title, QStringLiteral("Piste 1"));
}

// Links and pictures of an answer are used only when they are web addresses.
void ArtistPageTest::onlyWebLinksOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("used");
    QTest::newRow("https") << "https://127.0.0.1:9/artist/1" << true;
    QTest::newRow("http") << "http://127.0.0.1:9/artist/1" << true;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1:9/a" << false;
    // Begins like a web address, but the space in the host leaves no valid URL.
    QTest::newRow("not a URL") << "http://exa mple.com/" << false;
}

void ArtistPageTest::onlyWebLinksOpen()
{
    QFETCH(QString, address);
    QFETCH(bool, used);
    // One address goes into three fields, so each row checks the service link, the biography link
    // and the picture together. Only visibility is examined; no link is clicked.
    m_world->standin.fault("backend", "GET", "/api/mobile/artist*", 200,
                           artistAnswer({{"url", address}, {"aboutUrl", address}, {"imageUrl", address}, {"about", ""}}));
    PageWindow window(m_world->session.get(), m_player->player.get());
    QQuickItem *root = page(window, "Nour");
    ArtistPageModel *artist = model(root);
    QTRY_VERIFY(artist->hasPage());
    QCOMPARE(PageWindow::shows(root, "serviceLink"), used);
    QCOMPARE(PageWindow::shows(root, "aboutLink"), used);
    // An empty biography still makes the block.
    QVERIFY(PageWindow::shows(root, "about"));
    // The library has "Nour Élan" but no "Nour", so no library picture can fill in when the
    // address is refused.
    QCOMPARE(artist->picture().isEmpty(), !used);
    QCOMPARE(PageWindow::shows(root, "microphone"), !used);
}

// The play button and the popular rows share the page's source: a row that plays turns the
// button into "Pause", which then pauses and resumes that track.
void ArtistPageTest::playButtonFollowsThePlayer()
{
    m_world->standin.fault("backend", "GET", "/api/mobile/artist*", 200, artistAnswer());
    PageWindow window(m_world->session.get(), m_player->player.get());
    QQuickItem *root = page(window, "Nour");
    QTRY_VERIFY(model(root)->hasPage());
    QQuickItem *button = PageWindow::find(root, "playButton");
    QCOMPARE(button->property("text").toString(), QStringLiteral("Lecture"));

    QQuickItem *popular = PageWindow::find(root, "popularTracks");
    const QList<QQuickItem *> rows = PageWindow::instancesOf(popular, "TopTrackRow");
    // Also guards the index used on the next line.
    QCOMPARE(rows.size(), 2);
    // The second row is chosen on purpose: if the button restarted the list instead of resuming,
    // the title would become "Aube" and the later check for "Sel" would fail.
    window.click(rows[1]);
    Player &player = *m_player->player;
    QTRY_VERIFY(player.isPlaying());
    QCOMPARE(player.current()->title, QStringLiteral("Sel"));
    QCOMPARE(button->property("text").toString(), QStringLiteral("Pause"));

    window.click(button);
    QTRY_VERIFY(!player.isPlaying());
    QCOMPARE(button->property("text").toString(), QStringLiteral("Lecture"));
    window.click(button);
    QTRY_VERIFY(player.isPlaying());
    QCOMPARE(player.current()->title, QStringLiteral("Sel"));

    // Shuffle plays the same list under the same source.
    window.click(PageWindow::find(root, "shuffleButton"));
    QTRY_VERIFY(player.shuffle());
    // The source is made of the provider and the name in the answer, and shuffling leaves it
    // unchanged, which is what ties the button to this page.
    QCOMPARE(player.source(), std::optional<QString>(QStringLiteral("artist:spotify:Nour")));
}

QTEST_MAIN(ArtistPageTest)
#include "tst_ArtistPage.moc"
