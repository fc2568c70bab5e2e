/*
 * Checks the sidebar's playlist filter, its test for a searchable query, and how the card model
 * reacts when its list is set again. The first two are data-driven: a `_data` slot fills a table
 * and the slot of the same name runs once per row. Both the filter and the model tests draw on one
 * fixed library of ten cards, so expected ids and row numbers depend on its order and providers.
 */
#include "window/CardRowsModel.h"
#include "window/SidebarLists.h"

#include <QSignalSpy>
#include <QTest>

namespace {

LibraryCard playlist(MusicProvider provider, const QString &id)
{
    LibraryCard card;
    card.provider = provider;
    card.itemId = id;
    card.source = LibraryCard::makeSource(provider, QStringLiteral("playlist"), id);
    card.title = id;
    return card;
}

// Reduces cards to their ids, so a comparison covers which cards came back and in what order, but
// no other field.
QStringList ids(const QList<LibraryCard> &cards)
{
    QStringList list;
    for (const LibraryCard &card : cards)
        list.append(card.itemId);
    return list;
}

// Ten playlists, three of them Spotify's, spread through the library.
QList<LibraryCard> library()
{
    QList<LibraryCard> cards;
    for (int i = 0; i < 10; ++i) {
        // Spotify gets p1, p4 and p8; of the rest, odd numbers go to Apple Music (p3, p5, p7, p9)
        // and even ones to Deezer (p0, p2, p6).
        const MusicProvider provider = i == 1 || i == 4 || i == 8 ? MusicProvider::spotify
                                       : i % 2 ? MusicProvider::appleMusic : MusicProvider::deezer;
        cards.append(playlist(provider, QStringLiteral("p%1").arg(i)));
    }
    return cards;
}

} // namespace

class SidebarListsTest : public QObject
{
    Q_OBJECT

private slots:
    void servicePlaylists_data();
    void servicePlaylists();
    void searchable_data();
    void searchable();
    void rowsKeepTheirPlaceWhileTheSourcesStay();
};

void SidebarListsTest::servicePlaylists_data()
{
    QTest::addColumn<QList<LibraryCard>>("playlists");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("expected");

    const QList<LibraryCard> all = library();
    const QStringList everyId = ids(all);
    // Leaves p0, p1, p2, p4, p6 and p8, so the "apple_music" setting matches no card and the
    // filter must fall back to the whole list.
    const QList<LibraryCard> withoutApple = [&] {
        QList<LibraryCard> cards;
        for (const LibraryCard &card : all)
            if (card.provider != MusicProvider::appleMusic)
                cards.append(card);
        return cards;
    }();
    QTest::newRow("all") << all << "all" << everyId;
    QTest::newRow("spotify: its three, in library order") << all << "spotify" << QStringList{"p1", "p4", "p8"};
    QTest::newRow("a service without playlists: every playlist")
        << withoutApple << "apple_music" << ids(withoutApple);
    // The match is case-sensitive: "Spotify" counts as an unknown setting and filters nothing.
    QTest::newRow("display name is no wire value") << all << "Spotify" << everyId;
    QTest::newRow("empty setting") << all << "" << everyId;
    QTest::newRow("empty library") << QList<LibraryCard>{} << "deezer" << QStringList{};
}

void SidebarListsTest::servicePlaylists()
{
    QFETCH(QList<LibraryCard>, playlists);
    QFETCH(QString, setting);
    QFETCH(QStringList, expected);
    QCOMPARE(ids(SidebarLists::servicePlaylists(playlists, setting)), expected);
}

void SidebarListsTest::searchable_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("searchable");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces") << "   " << false;
    QTest::newRow("tab, no-break and thin spaces") << QStringLiteral("\t\u00a0\u2009") << false;
    QTest::newRow("word with spaces") << "  jazz " << true;
    // A line break counts as content here, so a plain `trimmed().isEmpty()` check would fail this
    // row.
    QTest::newRow("line break only") << "\n" << true;
}

void SidebarListsTest::searchable()
{
    QFETCH(QString, query);
    QFETCH(bool, searchable);
    QCOMPARE(SidebarLists::isSearchable(QStringView(query)), searchable);
}

void SidebarListsTest::rowsKeepTheirPlaceWhileTheSourcesStay()
{
    CardRowsModel model;
    QList<LibraryCard> cards = library().mid(0, 3);
    model.setCards(cards);
    // The spies are attached after the first fill, so its signals are not counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A reload with a new track count updates that row only.
    cards[1].trackCount = 12;
    model.setCards(cards);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(model.data(model.index(1), CardRowsModel::CardRole).value<LibraryCard>().trackCount, 12);

    // Equal cards again: nothing at all.
    model.setCards(cards);
    // The spy is never cleared: a count still at 1 means this call added no signal.
    QCOMPARE(changed.count(), 1);

    // Another set of playlists: the rows are built again.
    model.setCards(library().mid(3, 2));
    // p3 and p4 replace p0 to p2, so the model resets once instead of updating rows.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 2);
}

QTEST_GUILESS_MAIN(SidebarListsTest)
#include "tst_SidebarLists.moc"
