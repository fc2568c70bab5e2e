// The MusicKit layer as the application builds it, against the stand-in's
// catalogue: songs in the catalogue's order, and a preview that plays.

#include "common/PlaybackFailure.h"
#include "common/Standin.h"

#include "account/AppleMusicAccess.h"
#include "core/Config.h"
#include "musickit/MusicKit.h"
#include "core/Translation.h"
#include "playback/AppleMusicEngine.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QTest>

class CatalogMusicKitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueSongsAndTheirPreview();
    void engineRetriesThenNamesTheCause();
    void userTokenForLinking();

private:
    std::unique_ptr<Standin> m_standin;
    QStringList m_ids;
};

void CatalogMusicKitTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
    Config::setDictionaryForTesting(m_standin->configDictionary());
    QByteArray body;
    QCOMPARE(m_standin->call(QStringLiteral("applemusic"), "GET", "/v1/catalog/fr/search?term=a&types=songs&limit=3",
                             {}, &body),
             200);
    const QJsonArray songs = QJsonDocument::fromJson(body)["results"]["songs"]["data"].toArray();
    for (const QJsonValue &song : songs)
        m_ids.append(song["id"].toString());
    QVERIFY2(m_ids.size() >= 2, body.constData());
}

void CatalogMusicKitTest::catalogueSongsAndTheirPreview()
{
    MusicKit &kit = sharedMusicKit();
    const QStringList asked{m_ids.at(1), QStringLiteral("no-such-song"), m_ids.at(0)};
    QList<MusicKitSong> songs;
    bool failed = false;
    auto fetch = [&]() -> QCoro::Task<> {
        try {
            songs = co_await kit.catalogSongs(asked);
        } catch (const MusicKitError &) {
            failed = true;
        }
    };
    QCoro::waitFor(fetch());
    QVERIFY(!failed);
    QCOMPARE(songs.size(), 2);
    QCOMPARE(songs.at(0).id, m_ids.at(1));
    QVERIFY(songs.at(0).previewURL.isValid());
    QVERIFY(!songs.at(0).artworkURL.toString().contains(u'{'));
    const auto request = m_standin->requests(QStringLiteral("applemusic")).last();
    QCOMPARE(request.path(), QByteArray("/v1/catalog/fr/songs"));

    kit.player().setQueue(songs, songs.at(0).id);
    auto play = [&]() -> QCoro::Task<> {
        try {
            co_await kit.player().prepareToPlay();
            co_await kit.player().play();
        } catch (const MusicKitError &) {
            failed = true;
        }
    };
    QCoro::waitFor(play());
    QVERIFY(!failed);
    QTRY_COMPARE(kit.player().playbackStatus(), MusicPlaybackStatus::playing);
    QTRY_VERIFY(kit.player().playbackTime() > 0);
    kit.player().pause();
    QTRY_COMPARE(kit.player().playbackStatus(), MusicPlaybackStatus::paused);
}

void CatalogMusicKitTest::engineRetriesThenNamesTheCause()
{
    // The catalogue answering 500 twice: one retry, then the generic message.
    m_standin->fault(QStringLiteral("applemusic"), "GET", "/v1/catalog/fr/songs", 500);
    m_standin->clearRequests();
    QList<double> waits;
    AppleMusicEngine engine(sharedMusicKit(), [&waits](double seconds) -> QCoro::Task<> {
        waits.append(seconds);
        co_return;
    });
    const auto error = playbackFailure(engine.play(m_ids.at(0), {}, 0));
    QCOMPARE(error ? error->message() : QString(), translate(QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.")));
    QCOMPARE(waits, QList<double>{0.7});
    QCOMPARE(m_standin->requests(QStringLiteral("applemusic")).size(), 2);
    m_standin->clearFaults();
}

void CatalogMusicKitTest::userTokenForLinking()
{
    const StandinUser user = m_standin->createUser();
    QByteArray body;
    QCOMPARE(m_standin->call(QStringLiteral("backend"), "GET", "/api/connections/apple-music/token", {}, &body,
                             {{"Authorization", "Bearer " + user.accessToken.toUtf8()}}),
             200);
    const QString developerToken = QJsonDocument::fromJson(body)["developerToken"].toString();
    QVERIFY(!developerToken.isEmpty());

    const auto access = musicKitAccess();
    QCOMPARE(QCoro::waitFor(access->requestAuthorization()), AppleMusicAccess::Authorization::authorized);
    auto token = [&](QString developer) -> QCoro::Task<std::optional<QString>> {
        try {
            const QString value = co_await access->userToken(developer);
            co_return value;
        } catch (const MusicKitError &) {
            co_return std::nullopt;
        }
    };
    const auto userToken = QCoro::waitFor(token(developerToken));
    QVERIFY(userToken && !userToken->isEmpty());
    QCOMPARE(m_standin->requests(QStringLiteral("applemusic")).last().header("Authorization"),
             "Bearer " + developerToken.toUtf8());
    // A token the catalogue does not know gets nothing.
    QVERIFY(!QCoro::waitFor(token(QStringLiteral("forged"))));
}

QTEST_MAIN(CatalogMusicKitTest)
#include "tst_CatalogMusicKit.moc"
