#include "common/AccountFixture.h"

#include "account/LinkSync.h"

#include <QElapsedTimer>
#include <QTest>

#include <qcoro/qcorotask.h>

// The sync progress reads against the stand-in's hosted tables.
class LinkSyncTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tally_data();
    void tally();
    void isSynced_data();
    void isSynced();
    void unreachableIsNotSynced();
    void count();
    void totalsReadPages_data();
    void totalsReadPages();
    void failedLaterPageKeepsEarlierPages();
    void waitReturnsOnceSynced();
    void waitGivesUpAtTheLimit();

private:
    void items(const QString &userId, const QString &provider, const QString &kind, int count, int from = 0,
               const QString &subtitle = {});

    std::unique_ptr<AccountFixture> m_world;
    // The rows a test inserts must carry this user's id. The LinkSync calls take a provider but no
    // user, so they read for whoever is signed in.
    StandinUser m_user;
};

// QTest calls this before each data row too, and a QVERIFY that fails here keeps the test function
// from running.
void LinkSyncTest::init()
{
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
    m_user = m_world->standin.createUser();
    QVERIFY(m_world->signIn(m_user));
}

// Ends the old world before the next init(). Without this, make_unique would build the new fixture
// while the old one still stood.
void LinkSyncTest::cleanup()
{
    m_world.reset();
}

// Numbers the rows from `from` up to from + count - 1 and uses that number in the item id, title
// and position, so two calls with the same kind and range repeat the same ids. With no subtitle
// given, the artists cycle through seven names: rows 0 and 7 both get "Artist 0".
void LinkSyncTest::items(const QString &userId, const QString &provider, const QString &kind, int count, int from,
                         const QString &subtitle)
{
    QJsonArray rows;
    for (int i = from; i < from + count; ++i) {
        QJsonObject row{{"user_id", userId},
                        {"provider", provider},
                        {"kind", kind},
                        {"provider_item_id", QStringLiteral("%1-%2").arg(kind).arg(i)},
                        {"title", QStringLiteral("Item %1").arg(i)},
                        {"position", i}};
        // isNull() and not isEmpty(): an empty subtitle that is not null is stored as it is, while
        // a null one gets an artist name.
        row.insert("subtitle", subtitle.isNull() ? QJsonValue(QStringLiteral("Artist %1").arg(i % 7)) : QJsonValue(subtitle));
        rows.append(row);
    }
    m_world->standin.insertRows(QStringLiteral("library_items"), rows);
}

void LinkSyncTest::tally_data()
{
    using Rows = QList<LinkSync::Row>;
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("artists");
    QTest::addColumn<int>("playlists");
    // A row made without a subtitle has no credit, which is why the plain track rows below expect
    // 0 artists.
    auto row = [](const char *kind, std::optional<QString> subtitle = std::nullopt) {
        return LinkSync::Row{QString::fromLatin1(kind), subtitle};
    };
    Rows top;
    for (int i = 0; i < 40; ++i)
        top.append(row("top_track"));
    QTest::newRow("top tracks without saved ones") << top << 40 << 0 << 0;
    // 40 top tracks and 3 saved ones give 3, not 43: the kinds of track are ranked, not added
    // together.
    Rows saved = top;
    saved << row("saved_track") << row("saved_track") << row("saved_track");
    QTest::newRow("saved tracks win") << saved << 3 << 0 << 0;
    QTest::newRow("recent tracks last") << Rows{row("recent_track"), row("recent_track")} << 2 << 0 << 0;
    // "A, B" is not split at the comma, so it and "A" make 2 artists. The album's "C" and the
    // playlist's "D" add none, though the playlist itself counts as 1.
    QTest::newRow("credits are whole texts")
        << Rows{row("saved_track", QStringLiteral("A, B")), row("saved_track", QStringLiteral("A")),
                row("album", QStringLiteral("C")), row("playlist", QStringLiteral("D"))}
        << 2 << 2 << 1;
    // A kind in the wrong case drops the whole row: neither its track nor its artist is counted.
    QTest::newRow("kind case matters") << Rows{row("Saved_Track", QStringLiteral("A"))} << 0 << 0 << 0;
    QTest::newRow("nothing") << Rows{} << 0 << 0 << 0;
}

void LinkSyncTest::tally()
{
    using Rows = QList<LinkSync::Row>;
    QFETCH(Rows, rows);
    QFETCH(int, tracks);
    QFETCH(int, artists);
    QFETCH(int, playlists);
    LinkSync::Tally tally;
    tally.add(rows);
    QCOMPARE(tally.totals(), (LinkSync::Totals{tracks, artists, playlists}));
}

void LinkSyncTest::isSynced_data()
{
    QTest::addColumn<QJsonValue>("lastSyncedAt"); // undefined: no row
    QTest::addColumn<bool>("synced");
    QTest::newRow("no connection row") << QJsonValue(QJsonValue::Undefined) << false;
    // Here the connection row exists, but its null time must give the same answer as no row.
    QTest::newRow("never synced") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("synced") << QJsonValue(QStringLiteral("2026-01-01T10:00:00+00:00")) << true;
}

void LinkSyncTest::isSynced()
{
    QFETCH(QJsonValue, lastSyncedAt);
    QFETCH(bool, synced);
    if (!lastSyncedAt.isUndefined())
        m_world->standin.insertRows(QStringLiteral("music_connections"),
                                    QJsonArray{AccountFixture::connection(m_user.id, QStringLiteral("deezer"), lastSyncedAt)});
    QCOMPARE(QCoro::waitFor(LinkSync::isSynced(MusicProvider::deezer)), synced);
    // The fixture is new for each data row, so the single request is the one isSynced() made. Its
    // filter is checked separately because the table holds at most a Deezer row, and the result
    // alone would be the same without it.
    const auto asked = m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/music_connections");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryItems().queryItemValue(QStringLiteral("provider")), QStringLiteral("eq.deezer"));
}

void LinkSyncTest::unreachableIsNotSynced()
{
    // The stored row says synced, so the false below has to come from the failed read.
    m_world->standin.insertRows(QStringLiteral("music_connections"),
                                QJsonArray{AccountFixture::connection(m_user.id, QStringLiteral("spotify"),
                                                                      QStringLiteral("2026-01-01T10:00:00+00:00"))});
    m_world->standin.fault(QStringLiteral("hosted"), "GET", "/rest/v1/music_connections", 503);
    QVERIFY(!QCoro::waitFor(LinkSync::isSynced(MusicProvider::spotify)));
    QCOMPARE(QCoro::waitFor(LinkSync::count(MusicProvider::spotify, QStringLiteral("playlist"))), 0);
}

void LinkSyncTest::count()
{
    items(m_user.id, QStringLiteral("spotify"), QStringLiteral("saved_track"), 12);
    items(m_user.id, QStringLiteral("spotify"), QStringLiteral("playlist"), 3);
    // These share a kind with the first rows: a count that ignored the provider would give 17
    // instead of 12.
    items(m_user.id, QStringLiteral("deezer"), QStringLiteral("saved_track"), 5);
    m_world->standin.clearRequests();
    QCOMPARE(QCoro::waitFor(LinkSync::count(MusicProvider::spotify, QStringLiteral("saved_track"))), 12);
    QCOMPARE(QCoro::waitFor(LinkSync::count(MusicProvider::spotify, QStringLiteral("playlist"))), 3);
    QCOMPARE(QCoro::waitFor(LinkSync::count(MusicProvider::spotify, QStringLiteral("top_track"))), 0);
    // Only the number travels: a head request.
    const auto asked = m_world->requests(QStringLiteral("hosted"), "HEAD", "/rest/v1/library_items");
    QCOMPARE(asked.size(), 3);
    // With PostgREST the exact total is sent in the reply's headers when this preference is set,
    // which suits a HEAD reply that has no body to count.
    QVERIFY(asked.first().header("Prefer").contains("count=exact"));
}

void LinkSyncTest::totalsReadPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("counted");
    // Pages hold 1000 rows: 1000 + 1000 + 500, and the short third page ends the reading.
    QTest::newRow("2500 items") << 2500 << 3 << 2500;
    // A full page cannot tell that it is the last one, so a second, empty page is read.
    QTest::newRow("exactly 1000") << 1000 << 2 << 1000;
    // Reading stops after ten pages, so the last 500 of the 10500 rows are left out of the count.
    QTest::newRow("more than ten pages") << 10500 << 10 << 10000;
}

void LinkSyncTest::totalsReadPages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, counted);
    items(m_user.id, QStringLiteral("spotify"), QStringLiteral("saved_track"), rows);
    m_world->standin.clearRequests();
    const LinkSync::Totals totals = QCoro::waitFor(LinkSync::totals(MusicProvider::spotify));
    QCOMPARE(totals.tracks, counted);
    // The seven names come back on each page that holds rows, so artists must be merged across
    // pages. Adding them page by page would give 21 for the 2500 items.
    QCOMPARE(totals.artists, 7);
    QCOMPARE(m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/library_items").size(), pages);
}

void LinkSyncTest::failedLaterPageKeepsEarlierPages()
{
    // The first, undisturbed run is there to learn the second page's exact target. A fault on the
    // bare path would hit the first page as well.
    items(m_user.id, QStringLiteral("spotify"), QStringLiteral("saved_track"), 1500);
    m_world->standin.clearRequests();
    QCOMPARE(QCoro::waitFor(LinkSync::totals(MusicProvider::spotify)).tracks, 1500);
    const auto pages = m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/library_items");
    QCOMPARE(pages.size(), 2);
    // The second page, exactly as it was asked for, now fails.
    m_world->standin.fault(QStringLiteral("hosted"), "GET", pages.at(1).target, 500);
    const LinkSync::Totals totals = QCoro::waitFor(LinkSync::totals(MusicProvider::spotify));
    // Only the first page's 1000 rows count, and they already hold all seven artists.
    QCOMPARE(totals.tracks, 1000);
    QCOMPARE(totals.artists, 7);
}

void LinkSyncTest::waitReturnsOnceSynced()
{
    m_world->standin.insertRows(QStringLiteral("music_connections"),
                                QJsonArray{AccountFixture::connection(m_user.id, QStringLiteral("spotify"),
                                                                      QStringLiteral("2026-01-01T10:00:00+00:00"))});
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(LinkSync::waitForSync(MusicProvider::spotify));
    // Shorter than the 3 s between two checks, so this passes only if the first check comes at
    // once and is enough.
    QVERIFY(timer.elapsed() < 2000);
}

void LinkSyncTest::waitGivesUpAtTheLimit()
{
    m_world->standin.insertRows(QStringLiteral("music_connections"),
                                QJsonArray{AccountFixture::connection(m_user.id, QStringLiteral("spotify"), QJsonValue::Null)});
    QElapsedTimer timer;
    timer.start();
    // 3.5 s falls between the second check at 3 s and the one that would follow at 6 s, so the
    // number of requests does not hang on small delays.
    QCoro::waitFor(LinkSync::waitForSync(MusicProvider::spotify, std::chrono::milliseconds(3500)));
    // 100 ms of slack below the limit for timer rounding; the upper bound shows that the wait is
    // cut at the limit and not at the next check.
    QVERIFY(timer.elapsed() >= 3400);
    QVERIFY(timer.elapsed() < 6000);
    // Checks at 0 and 3 s, then the limit.
    QCOMPARE(m_world->requests(QStringLiteral("hosted"), "GET", "/rest/v1/music_connections").size(), 2);
}

QTEST_GUILESS_MAIN(LinkSyncTest)
#include "tst_LinkSync.moc"
