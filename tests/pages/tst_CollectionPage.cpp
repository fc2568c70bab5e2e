// A playlist's or album's page over the real playlist store against the stand-in: the two
// requests it sends on opening, what shows under the header once the tracks load ended (list,
// failure notice, the empty playlist's add row, nothing), and loads overtaken by a newer one.
#include "common/PlaylistFixture.h"

#include "core/API.h"
#include "core/Defaults.h"
#include "pages/CollectionModel.h"
#include "playlists/PlaylistStore.h"
#include "playlists/TrackCache.h"

#include <QJsonArray>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QByteArray tracksPath = "/api/mobile/tracks";

bool shown(QQuickItem *page, const char *name)
{
    auto *item = page->findChild<QQuickItem *>(QLatin1String(name));
    return item && item->isVisible() && item->height() > 0;
}

} // namespace

class CollectionPageTest : public QObject
{
    Q_OBJECT

    PlaylistFixture f;
    std::unique_ptr<PlaylistStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // A card of the user's library on a service (Spotify unless said): an "album", the "owned"
    // playlist the user may edit, or a "curated" playlist the user follows.
    LibraryCard card(const QString &kind, MusicProvider provider = MusicProvider::spotify) const;
    std::unique_ptr<QQuickItem> open(const LibraryCard &card);
    static CollectionModel *modelOf(QQuickItem *page);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openingSendsBothRequests_data();
    void openingSendsBothRequests();
    void failedFetch_data();
    void failedFetch();
    void editableListsArrivingLateAddRemovalAndTheAddRow();
    void overtakenLoadWritesNothing();
    void similarTracksLookedUpOnceInThePlaylistsService();
    void addTrackSheetStaysWhenTheFirstTrackArrives();
};

void CollectionPageTest::initTestCase()
{
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
}

void CollectionPageTest::cleanupTestCase()
{
    Defaults::standard().remove(QStringLiteral("language"));
}

void CollectionPageTest::init()
{
    QVERIFY(f.newUser());
    m_store = std::make_unique<PlaylistStore>(nullptr, f.cacheFolder());
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1000, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void CollectionPageTest::cleanup()
{
    m_window.reset();
    m_engine.reset();
    m_store.reset();
}

LibraryCard CollectionPageTest::card(const QString &kind, MusicProvider provider) const
{
    QStringList owned;
    for (const QJsonObject &playlist : f.ownedPlaylists(providerId(provider)))
        owned.append(playlist.value(QStringLiteral("id")).toString());
    for (const QJsonValue &value : f.standin.rows(QStringLiteral("library_items"), f.user.id)) {
        const QJsonObject row = value.toObject();
        const QString id = row.value(QStringLiteral("provider_item_id")).toString();
        if (row.value(QStringLiteral("provider")).toString() != providerId(provider))
            continue;
        const bool album = row.value(QStringLiteral("kind")).toString() == QLatin1String("album");
        const bool playlist = row.value(QStringLiteral("kind")).toString() == QLatin1String("playlist");
        if ((kind == QLatin1String("album") && album) || (kind == QLatin1String("owned") && playlist && owned.contains(id))
            || (kind == QLatin1String("curated") && playlist && !owned.contains(id))) {
            LibraryCard card;
            card.provider = provider;
            card.itemId = id;
            card.source = LibraryCard::makeSource(card.provider, album ? QStringLiteral("album") : QStringLiteral("playlist"), id);
            card.title = row.value(QStringLiteral("title")).toString();
            card.subtitle = row.value(QStringLiteral("subtitle")).toString();
            if (row.value(QStringLiteral("track_count")).isDouble())
                card.trackCount = row.value(QStringLiteral("track_count")).toInteger();
            return card;
        }
    }
    return {};
}

std::unique_ptr<QQuickItem> CollectionPageTest::open(const LibraryCard &card)
{
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Orbel\nCollectionPage { width: 1000; player: null }",
                      QUrl(QStringLiteral("qrc:/pages-test/Collection.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("store"), QVariant::fromValue(m_store.get())}, {QStringLiteral("card"), QVariant::fromValue(card)}})));
    if (!page)
        qWarning() << component.errorString();
    else
        page->setParentItem(m_window->contentItem());
    return page;
}

CollectionModel *CollectionPageTest::modelOf(QQuickItem *page)
{
    return page->property("model").value<CollectionModel *>();
}

void CollectionPageTest::openingSendsBothRequests_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("editable");
    QTest::newRow("album") << "album" << false;
    QTest::newRow("playlist the user owns") << "owned" << true;
    QTest::newRow("playlist the user follows") << "curated" << false;
}

void CollectionPageTest::openingSendsBothRequests()
{
    QFETCH(QString, kind);
    QFETCH(bool, editable);
    const LibraryCard shownCard = card(kind);
    QVERIFY2(!shownCard.source.isEmpty(), "the demo library has no such card");
    f.standin.clearRequests();

    auto page = open(shownCard);
    QVERIFY(page);
    CollectionModel *model = modelOf(page.get());
    QTRY_VERIFY(shown(page.get(), "collectionTrackList"));
    QTRY_COMPARE(model->editable(), editable);
    QTRY_VERIFY(!model->loading());

    // The editable lists of the card's service, albums included, and the card's tracks.
    const QList<RecordedRequest> lists = f.requests("GET", "/api/playlists");
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.first().queryItems().queryItemValue(QStringLiteral("provider")), QStringLiteral("spotify"));
    const QList<RecordedRequest> tracks = f.requests("GET", tracksPath);
    QCOMPARE(tracks.size(), 1);
    QCOMPARE(tracks.first().queryItems().queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded), shownCard.source);
    QCOMPARE(model->tracks(), std::optional(f.tracksOf(shownCard.source)));
    QVERIFY(!shown(page.get(), "collectionNotice"));
    QVERIFY(!shown(page.get(), "collectionSkeleton"));

    // Removal and the table's add row belong to the playlist the user may edit, and only to it.
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("trackList"));
    QVERIFY(list);
    QCOMPARE(list->property("editablePlaylistId").toString(), editable ? shownCard.itemId : QString());
    auto *addRow = list->findChild<QQuickItem *>(QStringLiteral("addRow"));
    QVERIFY(addRow);
    QCOMPARE(addRow->isVisible(), editable);
}

void CollectionPageTest::failedFetch_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cache");   // "none", "tracks" (the service's list) or "empty"
    QTest::addColumn<QString>("below");   // what shows under the header, "" for nothing

    QTest::newRow("no cache: the notice") << "album" << "none" << "collectionNotice";
    QTest::newRow("a cached list: the list, no notice") << "owned" << "tracks" << "collectionTrackList";
    QTest::newRow("an empty playlist the user owns: its add row") << "owned" << "empty" << "emptyAddRow";
    QTest::newRow("an empty playlist the user follows: nothing") << "curated" << "empty" << "";
    QTest::newRow("an empty album: nothing") << "album" << "empty" << "";
}

void CollectionPageTest::failedFetch()
{
    QFETCH(QString, kind);
    QFETCH(QString, cache);
    QFETCH(QString, below);
    const LibraryCard shownCard = card(kind);
    QVERIFY2(!shownCard.source.isEmpty(), "the demo library has no such card");
    if (cache != QLatin1String("none")) {
        const QList<Track> cached = cache == QLatin1String("tracks") ? f.tracksOf(shownCard.source) : QList<Track>();
        TrackCache::write(f.cacheFolder(), *TrackCache::filePath(f.cacheFolder(), shownCard.source), cached);
        TrackCache::waitForWrites();
    }
    f.standin.fault(QStringLiteral("backend"), "GET", tracksPath, 500, QByteArrayLiteral("{\"error\":\"fault\"}"));

    auto page = open(shownCard);
    QVERIFY(page);
    CollectionModel *model = modelOf(page.get());
    QTRY_VERIFY(!f.requests("GET", tracksPath).isEmpty());
    QTRY_VERIFY(!model->loading());
    // The lists decide the add row: wait for them too.
    QTRY_VERIFY(!m_store->isLoading(MusicProvider::spotify));

    for (const char *name : {"collectionNotice", "collectionSkeleton", "collectionTrackList", "emptyAddRow"})
        QCOMPARE(shown(page.get(), name), below == QLatin1String(name));
    QCOMPARE(model->failed(), below == QLatin1String("collectionNotice"));
    if (below == QLatin1String("collectionNotice")) {
        auto *notice = page->findChild<QQuickItem *>(QStringLiteral("collectionNotice"));
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Impossible de charger les titres depuis Spotify pour le moment."));
        // The header keeps the card's own count; play may still ask the player to fetch, shuffle may not.
        auto *header = page->findChild<QQuickItem *>(QStringLiteral("collectionHeader"));
        QCOMPARE(header->property("meta").toString(),
                 QStringLiteral("Spotify · %1 titres").arg(*shownCard.trackCount));
        QVERIFY(page->findChild<QQuickItem *>(QStringLiteral("playButton"))->isEnabled());
        QVERIFY(!page->findChild<QQuickItem *>(QStringLiteral("shuffleButton"))->isEnabled());
    }
}

void CollectionPageTest::editableListsArrivingLateAddRemovalAndTheAddRow()
{
    const LibraryCard owned = card(QStringLiteral("owned"));
    QVERIFY(!owned.source.isEmpty());
    // The service's editable playlists are not there when the track list shows: their first
    // answer fails, and they arrive only with the store's next load, once the list is on screen
    // (no race between two delays).
    f.standin.fault(QStringLiteral("backend"), "GET", "/api/playlists", 503, QByteArrayLiteral("{}"), 0, 1);

    auto page = open(owned);
    QVERIFY(page);
    QTRY_VERIFY(shown(page.get(), "collectionTrackList"));
    QTRY_VERIFY(m_store->loadFailed().contains(owned.provider));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("trackList"));
    QCOMPARE(list->property("editablePlaylistId").toString(), QString());
    QVERIFY(!list->findChild<QQuickItem *>(QStringLiteral("addRow"))->isVisible());

    m_store->load(owned.provider);
    QTRY_COMPARE(list->property("editablePlaylistId").toString(), owned.itemId);
    QTRY_VERIFY(list->findChild<QQuickItem *>(QStringLiteral("addRow"))->isVisible());
}

void CollectionPageTest::overtakenLoadWritesNothing()
{
    const LibraryCard first = card(QStringLiteral("album"));
    const LibraryCard second = card(QStringLiteral("curated"));
    QVERIFY(!first.source.isEmpty() && !second.source.isEmpty());
    // The first card's answer comes late and succeeds; the second card's fails at once.
    const QByteArray firstTarget = tracksPath + "?source=" + API::queryEscape(first.source).toUtf8();
    const QByteArray secondTarget = tracksPath + "?source=" + API::queryEscape(second.source).toUtf8();
    f.standin.delay(QStringLiteral("backend"), "GET", firstTarget, 500);
    f.standin.fault(QStringLiteral("backend"), "GET", secondTarget, 500, QByteArrayLiteral("{}"));

    CollectionModel model;
    model.setStore(m_store.get());
    model.setCard(first);
    model.start();
    QTRY_VERIFY(!f.requests("GET", tracksPath).isEmpty());
    model.setCard(second);
    QTRY_VERIFY(model.failed());
    QVERIFY(!model.loaded());

    // The first answer reaches the store, but the page that moved on keeps its own state.
    QSignalSpy failedChanges(&model, &CollectionModel::failedChanged);
    QTRY_VERIFY(m_store->tracks().contains(first.source));
    QVERIFY(model.failed());
    QVERIFY(!model.loaded());
    QCOMPARE(failedChanges.count(), 0);
}

// The suggestions under a playlist are looked up once the page knows the playlist: in its own
// service's catalogue, each related artist asked for once.
void CollectionPageTest::similarTracksLookedUpOnceInThePlaylistsService()
{
    const LibraryCard playlist = card(QStringLiteral("owned"), MusicProvider::deezer);
    QVERIFY2(!playlist.source.isEmpty(), "the demo library has no Deezer playlist of the user's own");
    f.standin.clearRequests();

    auto page = open(playlist);
    QVERIFY(page);
    QTRY_VERIFY(shown(page.get(), "collectionTrackList"));
    auto *suggestions = page->findChild<QObject *>(QStringLiteral("similarSuggestions"));
    QTRY_VERIFY(suggestions);
    QTRY_VERIFY(!suggestions->property("suggested").toList().isEmpty());
    QTest::qWait(500);   // a second lookup, if one ran, has sent its requests by now

    const QList<RecordedRequest> searches = f.requests("GET", "/api/mobile/search");
    QVERIFY(!searches.isEmpty());
    for (const RecordedRequest &search : searches)
        QCOMPARE(search.queryItems().queryItemValue(QStringLiteral("provider")), QStringLiteral("deezer"));
    QStringList artistLookups;
    for (const RecordedRequest &request : f.standin.requests(QStringLiteral("deezer"))) {
        if (request.path().endsWith("/search/artist"))
            artistLookups.append(QString::fromUtf8(request.target));
    }
    QVERIFY(!artistLookups.isEmpty());
    QCOMPARE(QSet<QString>(artistLookups.cbegin(), artistLookups.cend()).size(), artistLookups.size());
}

// The add-track sheet belongs to the row that opened it. On an empty playlist that row gives way
// to the track table when the first track arrives: the sheet stays open for more, and the row
// goes once the sheet is closed.
void CollectionPageTest::addTrackSheetStaysWhenTheFirstTrackArrives()
{
    const LibraryCard owned = card(QStringLiteral("owned"));
    QVERIFY(!owned.source.isEmpty());
    const QList<Track> tracks = f.tracksOf(card(QStringLiteral("curated")).source);
    QVERIFY(tracks.size() >= 2);
    TrackCache::write(f.cacheFolder(), *TrackCache::filePath(f.cacheFolder(), owned.source), {});
    TrackCache::waitForWrites();
    f.standin.fault(QStringLiteral("backend"), "GET", tracksPath, 500, QByteArrayLiteral("{}"));

    auto page = open(owned);
    QVERIFY(page);
    QTRY_VERIFY(shown(page.get(), "emptyAddRow"));
    QTRY_VERIFY(!m_store->isLoading(MusicProvider::spotify));
    auto *row = page->findChild<QQuickItem *>(QStringLiteral("emptyAddRow"))->findChild<QQuickItem *>(QStringLiteral("addRow"));
    QVERIFY(row);
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, row->mapToScene(row->boundingRect().center()).toPoint());
    QPointer<QObject> sheet = page->findChild<QObject *>(QStringLiteral("addTrackSheetPopup"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());

    // What the sheet's add does first: the track joins the playlist's loaded list at once.
    m_store->addLocal(owned.source, tracks.at(0));
    QTRY_VERIFY(shown(page.get(), "collectionTrackList"));
    QVERIFY(!shown(page.get(), "emptyAddRow"));
    QTest::qWait(100);
    QVERIFY(sheet);
    QVERIFY(sheet->property("visible").toBool());
    m_store->addLocal(owned.source, tracks.at(1));
    QTRY_COMPARE(page->property("trackCount").toInt(), 2);
    QVERIFY(sheet && sheet->property("visible").toBool());

    QMetaObject::invokeMethod(sheet, "close");
    QTRY_VERIFY(!sheet);
    QVERIFY(!shown(page.get(), "emptyAddRow"));
}

QTEST_MAIN(CollectionPageTest)
#include "tst_CollectionPage.moc"
