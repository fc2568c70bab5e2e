/*
 * Pins down when two routes are the same page and what that does to the router's back and forward
 * lists. A collection's card is part of its route, so navigating to a changed card opens a new
 * page, while followCard rewrites the entries already there. The crumbs tests cover the path shown
 * above a collection, whose parent page is chosen from the card's source string.
 */
#include "navigation/Route.h"
#include "navigation/Router.h"
#include "core/Defaults.h"

#include <QSignalSpy>
#include <QTest>

namespace {
LibraryCard card(const QString &source, const QString &title = QStringLiteral("Mix"),
                 std::optional<qint64> trackCount = 12)
{
    LibraryCard c;
    c.source = source;
    c.provider = MusicProvider::spotify;
    // Everything from the third field on: "spotify:playlist:1" gives "1", and "spotify:playlist"
    // gives an empty id.
    c.itemId = source.section(QLatin1Char(':'), 2);
    c.title = title;
    c.trackCount = trackCount;
    return c;
}
} // namespace

class RouteTest : public QObject
{
    Q_OBJECT
private slots:
    void equality_data();
    void equality();
    void collectionWithChangedCardIsANewPage();
    void followedCardReplacedInPlace();
    void collectionCrumbs_data();
    void collectionCrumbs();
};

void RouteTest::equality_data()
{
    QTest::addColumn<Route>("a");
    QTest::addColumn<Route>("b");
    QTest::addColumn<bool>("equal");
    const LibraryCard mix = card(QStringLiteral("spotify:playlist:1"));
    // Each copy differs from the original in one field, so an unequal result can only come from
    // that field.
    LibraryCard renamed = mix;
    renamed.title = QStringLiteral("Mix 2");
    LibraryCard recounted = mix;
    recounted.trackCount = 13;
    QTest::newRow("same page") << Route::page(Route::Albums) << Route::page(Route::Albums) << true;
    QTest::newRow("other page") << Route::page(Route::Albums) << Route::page(Route::Songs) << false;
    QTest::newRow("artist, same name") << Route::artist("Air") << Route::artist("Air") << true;
    QTest::newRow("artist, other case") << Route::artist("Air") << Route::artist("AIR") << false;
    QTest::newRow("artist vs search, same text") << Route::artist("Air") << Route::search("Air") << false;
    QTest::newRow("search texts") << Route::search("a") << Route::search("b") << false;
    QTest::newRow("same card") << Route::collection(mix) << Route::collection(mix) << true;
    QTest::newRow("card renamed") << Route::collection(mix) << Route::collection(renamed) << false;
    QTest::newRow("card recounted") << Route::collection(mix) << Route::collection(recounted) << false;
}

void RouteTest::equality()
{
    QFETCH(Route, a);
    QFETCH(Route, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    // Equal routes must hash alike to work as keys; unequal ones may collide, so nothing is asked
    // of them.
    if (equal)
        QCOMPARE(qHash(a), qHash(b));
}

void RouteTest::collectionWithChangedCardIsANewPage()
{
    Router router;
    LibraryCard mix = card(QStringLiteral("deezer:playlist:9"));
    router.navigate(Route::collection(mix));
    mix.trackCount = 13;
    router.navigate(Route::collection(mix));
    // The start page and the 12-track card; had the 13-track card counted as the same page, there
    // would be one entry.
    QCOMPARE(router.back().size(), 2);
    QCOMPARE(router.route().card().trackCount, std::optional<qint64>(13));
}

// A renamed card takes the place of the old one in the route shown and in both histories, with
// no history entry of its own; other routes stay as they were.
void RouteTest::followedCardReplacedInPlace()
{
    Router router;
    const LibraryCard mix = card(QStringLiteral("spotify:playlist:1"));
    const Route other = Route::collection(card(QStringLiteral("spotify:playlist:2"), QStringLiteral("Autre")));
    for (const Route &route : {Route::collection(mix), other, Route::collection(mix), Route::page(Route::Albums),
                               Route::collection(mix)})
        router.navigate(route);
    // Back now holds Listen, mix, other, mix, and forward holds the last mix. The card is thus in
    // both lists but not on screen, hence no routeChanged below.
    router.goBack();   // on the albums
    LibraryCard renamed = mix;
    renamed.title = QStringLiteral("Mix 2");
    // The spies start after the navigation, so they count only what followCard emits: one
    // backChanged, although two entries change.
    QSignalSpy routeChanged(&router, &Router::routeChanged);
    QSignalSpy backChanged(&router, &Router::backChanged);
    QSignalSpy forwardChanged(&router, &Router::forwardChanged);
    router.followCard(renamed);
    QCOMPARE(routeChanged.size(), 0);
    QCOMPARE(backChanged.size(), 1);
    QCOMPARE(forwardChanged.size(), 1);
    const Route followed = Route::collection(renamed);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(router.back(), (QList<Route>{Route::page(Route::Listen), followed, other, followed}));
    QCOMPARE(router.forward(), QList<Route>{followed});

    router.goForward();
    renamed.title = QStringLiteral("Mix 3");
    // The entries now bear the title "Mix 2" and are still found, so the match does not rest on
    // the title.
    router.followCard(renamed);
    QCOMPARE(router.route(), Route::collection(renamed));
    QCOMPARE(router.back().size(), 5);
    QCOMPARE(router.forward().size(), 0);

    // The same card again changes nothing.
    routeChanged.clear();
    backChanged.clear();
    router.followCard(renamed);
    QCOMPARE(routeChanged.size(), 0);
    QCOMPARE(backChanged.size(), 0);
}

void RouteTest::collectionCrumbs_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("parentKind");
    QTest::newRow("playlist") << "spotify:playlist:37i9" << "Playlists" << int(Route::Playlists);
    QTest::newRow("album") << "apple_music:album:1440" << "Écouter" << int(Route::Listen);
    // Only a lower-case "playlist" with a colon after it leads to Playlists; this row lacks the
    // colon, and the next one has the wrong case.
    QTest::newRow("ends in :playlist") << "spotify:playlist" << "Écouter" << int(Route::Listen);
    QTest::newRow("upper-case kind") << "spotify:PLAYLIST:1" << "Écouter" << int(Route::Listen);
}

void RouteTest::collectionCrumbs()
{
    QFETCH(QString, source);
    QFETCH(QString, parent);
    QFETCH(int, parentKind);
    // The expected labels are French, so the language is set rather than left to the machine's
    // own.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    const QList<Crumb> crumbs = Route::collection(card(source, QStringLiteral("Été 85"))).crumbs();
    QCOMPARE(crumbs.size(), 2);
    QCOMPARE(crumbs[0].label, parent);
    QVERIFY(crumbs[0].route);
    QCOMPARE(int(crumbs[0].route->kind()), parentKind);
    QCOMPARE(crumbs[1].label, QStringLiteral("Été 85"));
    // The last crumb is the page already shown, so it leads nowhere.
    QVERIFY(!crumbs[1].route);
    Defaults::standard().remove(QStringLiteral("language"));
}

// Routes and the router need no window, so a core application is enough.
QTEST_GUILESS_MAIN(RouteTest)
#include "tst_Route.moc"
