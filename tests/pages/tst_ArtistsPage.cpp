// The artists page over libraries loaded from the stand-in: the order of the tiles, their counts
// line, what a tile opens, the empty notice, and a grid that builds only the rows in view.
#include "DiscoveryFixture.h"

#include "account/Session.h"
#include "navigation/Router.h"
#include "core/Defaults.h"
#include "pages/ArtistsModel.h"

#include <QJsonArray>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <algorithm>

class ArtistsPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void counts_data();
    void counts();
    void orderAndOpening();
    void emptyNoticeOnceLoaded();
    void gridBuildsTheRowsInView();
    void followsTheLibraryWhileOpen();

private:
    // "credit:tracks:albums" per artist, rows in that order.
    static QJsonArray library(const QStringList &artists);

    std::unique_ptr<DiscoveryFixture> m_world;
};

void ArtistsPageTest::initTestCase()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    // Names are ordered by the locale's collation; a French user's (the POSIX locale of a bare
    // test machine puts every capital first).
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    m_world = std::make_unique<DiscoveryFixture>();
    QVERIFY(m_world->standin.isRunning());
}

QJsonArray ArtistsPageTest::library(const QStringList &artists)
{
    QJsonArray rows;
    int position = 0;
    for (const QString &artist : artists) {
        const QStringList parts = artist.split(':');
        for (int i = 0; i < parts[1].toInt(); ++i) {
            rows.append(DiscoveryFixture::libraryRow("saved_track", QString("%1-t%2").arg(position).arg(i), "Titre", parts[0], position));
            ++position;
        }
        for (int i = 0; i < parts[2].toInt(); ++i) {
            rows.append(DiscoveryFixture::libraryRow("album", QString("%1-a%2").arg(position).arg(i), "Album", parts[0], position));
            ++position;
        }
    }
    return rows;
}

void ArtistsPageTest::counts_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("albums");
    QTest::addColumn<QString>("text");
    QTest::newRow("one track") << 1 << 0 << "1 titre";
    QTest::newRow("two albums") << 0 << 2 << "2 albums";
    QTest::newRow("tracks and one album") << 4 << 1 << QString::fromUtf8("4 titres · 1 album");
    QTest::newRow("nothing") << 0 << 0 << "";
}

void ArtistsPageTest::counts()
{
    QFETCH(int, tracks);
    QFETCH(int, albums);
    QFETCH(QString, text);
    QCOMPARE(ArtistsModel::countsText(tracks, albums), text);
}

// Most present first; equal presence by name, letter case aside; one tile per artist whatever
// the case of its credits, named as first met, opening that name's page.
void ArtistsPageTest::orderAndOpening()
{
    QVERIFY(m_world->signIn({}, library({"Banana:5:0", "apple:4:0", "Cherry:3:3", "APPLE feat. Kiwi:1:0"})));
    Router router;
    PageWindow window(m_world->session.get(), nullptr, &router);
    QQuickItem *root = window.make("ArtistsPage { width: 700; session: testSession; router: testRouter }");
    QVERIFY(root);
    auto *artists = root->findChild<ArtistsModel *>("artistsModel");
    QStringList names;
    for (const LibraryArtist &artist : artists->artists())
        names.append(artist.name);
    QCOMPARE(names, (QStringList{"Cherry", "apple", "Banana"}));

    const QList<QQuickItem *> tiles = PageWindow::instancesOf(root, "ArtistTile");
    QCOMPARE(tiles.size(), 3);
    QCOMPARE(tiles[0]->property("counts").toString(), QString::fromUtf8("3 titres · 3 albums"));
    QCOMPARE(tiles[1]->property("name").toString(), QStringLiteral("apple"));
    QCOMPARE(tiles[1]->property("counts").toString(), QStringLiteral("5 titres"));
    QVERIFY(!PageWindow::shows(root, "emptyNotice"));

    window.click(tiles[1]);
    QCOMPARE(router.route(), Route::artist(QStringLiteral("apple")));
}

void ArtistsPageTest::emptyNoticeOnceLoaded()
{
    Session loading;   // never signed in: the library has not been loaded
    PageWindow window(&loading);
    QQuickItem *root = window.make("ArtistsPage { width: 700; session: testSession }");
    QVERIFY(PageWindow::shownTexts(root).contains(QStringLiteral("Artistes")));
    QVERIFY(!PageWindow::shows(root, "emptyNotice"));

    QVERIFY(m_world->signIn({}));
    root->setProperty("session", QVariant::fromValue<QObject *>(m_world->session.get()));
    QVERIFY(PageWindow::shows(root, "emptyNotice"));
    QCOMPARE(PageWindow::text(root, "emptyNotice"), QString::fromUtf8("Aucun artiste pour l'instant."));
}

// In a 600-point page column, 120 artists make 40 rows of 3; only those near the view exist.
void ArtistsPageTest::gridBuildsTheRowsInView()
{
    QStringList artists;
    for (int i = 0; i < 120; ++i)
        artists.append(QString("Artiste %1:1:0").arg(i, 3, 10, QChar('0')));
    QVERIFY(m_world->signIn({}, library(artists)));
    PageWindow window(m_world->session.get());
    QQuickItem *flick = window.make("Flickable { width: 470; height: 600; contentHeight: page.height\n"
                                    "  ArtistsPage { id: page; width: 470; session: testSession } }");
    QVERIFY(flick);
    const int built = PageWindow::instancesOf(flick, "ArtistTile").size();
    QVERIFY2(built > 0 && built <= 30, qPrintable(QString::number(built)));

    flick->setProperty("contentY", flick->property("contentHeight").toReal() - 600);
    QTRY_VERIFY(!PageWindow::instancesOf(flick, "ArtistTile").isEmpty());
    QStringList names;
    for (QQuickItem *tile : PageWindow::instancesOf(flick, "ArtistTile"))
        names.append(tile->property("name").toString());
    QVERIFY2(names.contains("Artiste 119") && !names.contains("Artiste 000"), qPrintable(names.join(',')));
}

// The page open while the library changes under it: likes add a tile and move it up, unlikes
// take it back out, a sync swaps in the service's library. After each change the tiles are the
// library's artists, one each, in its order, with their counts.
void ArtistsPageTest::followsTheLibraryWhileOpen()
{
    QVERIFY(m_world->signIn({QStringLiteral("spotify")}, library({"Zélie Extra:1:0"})));
    Session &session = *m_world->session;
    PageWindow window(&session);
    QQuickItem *root = window.make("ArtistsPage { width: 900; session: testSession }");
    QVERIFY(root);

    // "name | counts" of every tile, top to bottom and left to right as drawn.
    const auto shown = [&] {
        window.settle();
        QList<QQuickItem *> tiles = PageWindow::instancesOf(root, "ArtistTile");
        std::sort(tiles.begin(), tiles.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({0, 0}), pb = b->mapToScene({0, 0});
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList lines;
        for (QQuickItem *tile : tiles)
            lines.append(tile->property("name").toString() + " | " + tile->property("counts").toString());
        return lines;
    };
    const auto expected = [&] {
        QStringList lines;
        for (const LibraryArtist &artist : session.library().artists())
            lines.append(artist.name + " | " + ArtistsModel::countsText(artist.tracks.size(), artist.albums.size()));
        return lines;
    };
    QVERIFY(expected().size() > 3);
    QCOMPARE(shown(), expected());
    QVERIFY(shown().contains(QStringLiteral("Zélie Extra | 1 titre")));

    // Liked tracks of an artist the library did not have: a new tile, then the first one.
    const LibraryArtist top = session.library().artists().first();
    const qsizetype likes = top.tracks.size() + top.albums.size() + 1;
    for (qsizetype i = 0; i < likes; ++i) {
        Track track;
        track.id = QStringLiteral("spotify:liked-%1").arg(i);
        track.title = QStringLiteral("Titre %1").arg(i);
        track.artist = QStringLiteral("Nouvelle Voix");
        track.album = QStringLiteral("Album");
        track.duration = 180;
        session.addSavedTrack(track);
        QCOMPARE(shown(), expected());
    }
    QCOMPARE(shown().first(), QStringLiteral("Nouvelle Voix | %1 titres").arg(likes));

    // Unliked one by one: the tile moves back down, then goes.
    for (qsizetype i = 0; i < likes; ++i) {
        session.removeSavedTrack(QStringLiteral("spotify:liked-%1").arg(i));
        QCOMPARE(shown(), expected());
    }
    QVERIFY(!shown().join('\n').contains(QStringLiteral("Nouvelle Voix")));

    // A sync brings the service's library in place of what it held: the extra artist goes.
    m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 0}});
    QVERIFY(QCoro::waitFor(session.sync(MusicProvider::spotify)));
    QTRY_VERIFY(!shown().join('\n').contains(QStringLiteral("Zélie Extra")));
    QCOMPARE(shown(), expected());
    m_world->reset();
}

QTEST_MAIN(ArtistsPageTest)
#include "tst_ArtistsPage.moc"
