// The library pages' choices: the playlists page's service filter, and what the listen page says
// and lists under its carousel.
#include "core/LibraryCard.h"
#include "core/Track.h"
#include "pages/LibraryPages.h"

#include <QDateTime>
#include <QTest>

namespace {

// Makes one playlist card per id in the order given; an id may be repeated to give a service
// several playlists.
QVariantList cardsFor(const QStringList &providers)
{
    QVariantList cards;
    int n = 0;
    for (const QString &wire : providers) {
        LibraryCard card;
        // The result is dereferenced unchecked, so rows may use only ids that providerFromId
        // knows.
        card.provider = *providerFromId(wire);
        // Counting from 1 across all services keeps each item id and source distinct: the third
        // card is "3", titled P3.
        card.itemId = QString::number(++n);
        card.source = LibraryCard::makeSource(card.provider, QStringLiteral("playlist"), card.itemId);
        card.title = QStringLiteral("P%1").arg(n);
        cards.append(QVariant::fromValue(card));
    }
    return cards;
}

// Titles count from 0 behind the prefix: tracks(3, "top") gives top0, top1 and top2. The prefix
// shows which list a track came from; a count of 0 gives an empty list.
QVariantList tracks(int count, const QString &prefix)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QStringLiteral("deezer:%1%2").arg(prefix).arg(i);
        track.title = prefix + QString::number(i);
        list.append(QVariant::fromValue(track));
    }
    return list;
}

// For a service never synced the key is still there, but holds an invalid QVariant instead of a
// time.
QVariantMap service(const QString &wire, bool synced)
{
    return {{QStringLiteral("providerId"), wire},
            {QStringLiteral("lastSyncedAt"), synced ? QVariant(QDateTime::currentDateTimeUtc()) : QVariant()}};
}

} // namespace

class LibraryPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void playlistFilter_data();
    void playlistFilter();
    void listenNotice_data();
    void listenNotice();
    void homeTracks_data();
    void homeTracks();
};

void LibraryPagesTest::playlistFilter_data()
{
    QTest::addColumn<QStringList>("cards");
    // Read together with picked: an empty pick means "all" when chose is true, and "no choice made
    // yet" when it is false.
    QTest::addColumn<bool>("chose");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("shown");

    // Two deezer cards and one each of the others, in an order unlike the expected one, so the
    // result cannot just follow the cards.
    const QStringList mixed{"deezer", "spotify", "deezer", "apple_music"};
    QTest::newRow("services in their fixed order") << mixed << false << "" << "" << QStringList{"spotify", "apple_music", "deezer"}
                                                   << "" << 4;
    QTest::newRow("preferred service with playlists is picked")
        << mixed << false << "" << "deezer" << QStringList{"spotify", "apple_music", "deezer"} << "deezer" << 2;
    QTest::newRow("preferred service without playlists: all")
        << QStringList{"spotify", "deezer"} << false << "" << "apple_music" << QStringList{"spotify", "deezer"} << "" << 2;
    QTest::newRow("the user's pick wins over the preference")
        << mixed << true << "spotify" << "deezer" << QStringList{"spotify", "apple_music", "deezer"} << "spotify" << 1;
    // Differs from the preferred-service row above only in chose. Without that flag the preference
    // would step in and show 2 cards instead of 4.
    QTest::newRow("the user picked all") << mixed << true << "" << "deezer" << QStringList{"spotify", "apple_music", "deezer"}
                                         << "" << 4;
    // A pick is kept even when its service has no cards left: the list goes empty instead of
    // falling back to all.
    QTest::newRow("a picked service whose playlists went away")
        << QStringList{"spotify"} << true << "deezer" << "" << QStringList{"spotify"} << "deezer" << 0;
    QTest::newRow("one service") << QStringList{"spotify", "spotify"} << false << "" << "spotify" << QStringList{"spotify"}
                                 << "spotify" << 2;
    // A preference alone selects nothing: with no card of that service, the selection stays empty.
    QTest::newRow("no playlists") << QStringList{} << false << "" << "spotify" << QStringList{} << "" << 0;
}

void LibraryPagesTest::playlistFilter()
{
    QFETCH(QStringList, cards);
    QFETCH(bool, chose);
    QFETCH(QString, picked);
    QFETCH(QString, preferred);
    QFETCH(QStringList, present);
    QFETCH(QString, selection);
    QFETCH(int, shown);

    LibraryPages pages;
    const QVariantList all = cardsFor(cards);
    QCOMPARE(pages.presentServices(all), present);
    // The three calls feed one another as a chain: the services present limit the preference, and
    // the selection then filters the same cards.
    const QString got = pages.selection(chose, picked, preferred, pages.presentServices(all));
    QCOMPARE(got, selection);
    const QVariantList filtered = pages.cardsOf(all, got);
    QCOMPARE(filtered.size(), shown);
    // An empty selection lets all cards through, so there only the count above decides; otherwise
    // each card must be of the chosen service.
    for (const QVariant &card : filtered)
        QVERIFY(got.isEmpty() || card.value<LibraryCard>().providerIdText() == got);
}

void LibraryPagesTest::listenNotice_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QVariantList>("services");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing linked, loaded") << true << QVariantList{} << "accounts";
    // Before the load ends an empty list may just mean that the services have not arrived, so
    // nothing is said yet.
    QTest::newRow("nothing linked, still loading") << false << QVariantList{} << "";
    // One service without a sync is enough for the notice, even beside one that has been synced.
    QTest::newRow("one of two never synced") << true
                                             << QVariantList{service("spotify", true), service("deezer", false)} << "sync";
    // A service that is in the list is known for certain, so this notice does not wait for the
    // load.
    QTest::newRow("never synced, before the load ends") << false << QVariantList{service("spotify", false)} << "sync";
    QTest::newRow("all synced") << true << QVariantList{service("spotify", true), service("deezer", true)} << "";
}

void LibraryPagesTest::listenNotice()
{
    QFETCH(bool, loaded);
    QFETCH(QVariantList, services);
    QFETCH(QString, notice);
    QCOMPARE(LibraryPages().listenNotice(loaded, services), notice);
}

void LibraryPagesTest::homeTracks_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("count");
    // Three top tracks win over five liked ones: the longer list has no advantage, and the two are
    // not mixed to fill up.
    QTest::newRow("top tracks win over liked ones") << 3 << 5 << "En boucle cette semaine" << "top0" << 3;
    QTest::newRow("liked tracks when no top tracks") << 0 << 4 << "Tes titres likés" << "liked0" << 4;
    // One more than the limit, with the row of exactly ten below it, pins the cut at 10.
    QTest::newRow("eleven: the first ten") << 11 << 0 << "En boucle cette semaine" << "top0" << 10;
    QTest::newRow("exactly ten") << 0 << 10 << "Tes titres likés" << "liked0" << 10;
    // With both lists empty the title is the one for liked tracks; the first column is not looked
    // at, as the count is 0.
    QTest::newRow("none") << 0 << 0 << "Tes titres likés" << "" << 0;
}

void LibraryPagesTest::homeTracks()
{
    QFETCH(int, top);
    QFETCH(int, saved);
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(int, count);
    const QVariantMap home = LibraryPages().homeTracks(tracks(top, "top"), tracks(saved, "liked"));
    QCOMPARE(home.value("title").toString(), title);
    const QVariantList list = home.value("tracks").toList();
    QCOMPARE(list.size(), count);
    // An empty list has no first element, so the title is read only when tracks are expected.
    if (count > 0)
        QCOMPARE(list.first().value<Track>().title, first);
}

// Only values are tested here, nothing is drawn, so the core application object is enough and no
// display is needed.
QTEST_GUILESS_MAIN(LibraryPagesTest)
#include "tst_LibraryPages.moc"
