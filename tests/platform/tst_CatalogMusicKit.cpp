// The MusicKit layer as the application builds it, against the stand-in's Apple Music API: the
// developer token the backend hands out on every catalogue request, one fresh token after a
// refusal, songs in the catalogue's order with a preview that plays, a preview address that is not
// a web address never played, and a Spotify track played through its Apple Music match on the
// same catalogue.

#include "common/HostedSignIn.h"
#include "common/PlaybackFailure.h"
#include "common/Standin.h"
#include "common/ToneWav.h"

#include "core/API.h"
#include "core/Config.h"
#include "core/MusicProvider.h"
#include "core/Translation.h"
#include "playback/AppleMusicEngine.h"
#include "playback/SpotifyEngine.h"
#include "playback/SpotifyViaAppleEngine.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class CatalogMusicKitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void catalogueNeedsTheDeveloperToken();
    void catalogueSongsAndTheirPreview();
    void refusedTokenIsFetchedOnceMore();
    void engineRetriesThenNamesTheCause();
    void previewOtherThanAWebAddressFailsTheItem_data();
    void previewOtherThanAWebAddressFailsTheItem();
    void spotifyFallbackPlaysTheMatch();

private:
    int developerTokenRequests() const;

    std::unique_ptr<Standin> m_standin;
    StandinUser m_user;
    QStringList m_ids;
    // A layer of its own per test: no token kept from another test.
    std::unique_ptr<CatalogMusicKit> m_kit;
};

void CatalogMusicKitTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
    Config::setDictionaryForTesting(m_standin->configDictionary());
    m_user = m_standin->createUser({QStringLiteral("spotify")});
    QVERIFY(signInHostedClient(m_user));
    const QString developerToken = QCoro::waitFor(API::appleMusicDeveloperToken());
    QByteArray body;
    QCOMPARE(m_standin->call(QStringLiteral("applemusic"), "GET", "/v1/catalog/us/search?term=a&types=songs&limit=3",
                             {}, &body, {{"Authorization", "Bearer " + developerToken.toUtf8()}}),
             200);
    const QJsonArray songs = QJsonDocument::fromJson(body)["results"]["songs"]["data"].toArray();
    for (const QJsonValue &song : songs)
        m_ids.append(song["id"].toString());
    QVERIFY2(m_ids.size() >= 2, body.constData());
}

void CatalogMusicKitTest::init()
{
    m_standin->clearFaults();
    m_standin->clearRequests();
    m_kit = std::make_unique<CatalogMusicKit>(appleMusicSetup());
}

int CatalogMusicKitTest::developerTokenRequests() const
{
    int count = 0;
    for (const RecordedRequest &request : m_standin->requests(QStringLiteral("backend")))
        count += request.path() == "/api/connections/apple-music/token";
    return count;
}

// The real service answers a catalogue request without the developer token, or with one it does
// not know, with 401; an unknown storefront with 404.
void CatalogMusicKitTest::catalogueNeedsTheDeveloperToken()
{
    const QByteArray path = "/v1/catalog/us/songs?ids=" + m_ids.first().toUtf8();
    QCOMPARE(m_standin->call(QStringLiteral("applemusic"), "GET", path), 401);
    QCOMPARE(m_standin->call(QStringLiteral("applemusic"), "GET", path, {}, nullptr,
                             {{"Authorization", "Bearer forged"}}),
             401);
    const QString developerToken = QCoro::waitFor(API::appleMusicDeveloperToken());
    QCOMPARE(m_standin->call(QStringLiteral("applemusic"), "GET", "/v1/catalog/zz/songs?ids=" + m_ids.first().toUtf8(),
                             {}, nullptr, {{"Authorization", "Bearer " + developerToken.toUtf8()}}),
             404);
}

void CatalogMusicKitTest::catalogueSongsAndTheirPreview()
{
    MusicKit &kit = *m_kit;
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
    // The configured storefront (no user has authorised this layer) and the backend's token.
    const RecordedRequest request = m_standin->requests(QStringLiteral("applemusic")).last();
    QCOMPARE(request.path(), QByteArray("/v1/catalog/us/songs"));
    QVERIFY(request.header("Authorization").startsWith("Bearer "));
    QVERIFY(request.header("Music-User-Token").isEmpty());
    QCOMPARE(developerTokenRequests(), 1);
    // The token is kept.
    QCoro::waitFor(fetch());
    QCOMPARE(developerTokenRequests(), 1);
    QCOMPARE(m_standin->requests(QStringLiteral("applemusic")).last().header("Authorization"),
             request.header("Authorization"));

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

// A catalogue that keeps refusing: one fresh token, then the engine's developer-token message at
// once (no 0.7 s retry).
void CatalogMusicKitTest::refusedTokenIsFetchedOnceMore()
{
    m_standin->fault(QStringLiteral("applemusic"), "GET", "/v1/catalog/us/songs", 401);
    QList<double> waits;
    AppleMusicEngine engine(*m_kit, [&waits](double seconds) -> QCoro::Task<> {
        waits.append(seconds);
        co_return;
    });
    const auto error = playbackFailure(engine.play(m_ids.at(0), {}, 0));
    QCOMPARE(error ? error->message() : QString(),
             translate(QStringLiteral(
                 "Apple Music n'est pas encore activé pour cette version de Orbel : l'app doit être signée avec ton équipe Apple Developer, service MusicKit compris (voir apps/macos/README.md).")));
    QVERIFY(waits.isEmpty());
    QCOMPARE(developerTokenRequests(), 2);
    const QList<RecordedRequest> catalogue = m_standin->requests(QStringLiteral("applemusic"));
    QCOMPARE(catalogue.size(), 2);
    QVERIFY(!catalogue.at(0).header("Authorization").isEmpty());
    QVERIFY(catalogue.at(0).header("Authorization") != catalogue.at(1).header("Authorization"));

    // Once the catalogue takes it again, one fresh token serves.
    m_standin->clearFaults();
    m_standin->fault(QStringLiteral("applemusic"), "GET", "/v1/catalog/us/songs", 401, {}, 0, 1);
    QVERIFY(!playbackFailure(engine.play(m_ids.at(0), {}, 0)));
    QCOMPARE(developerTokenRequests(), 3);
    m_kit->player().pause();
}

void CatalogMusicKitTest::engineRetriesThenNamesTheCause()
{
    // The catalogue answering 500 twice: one retry, then the generic message.
    m_standin->fault(QStringLiteral("applemusic"), "GET", "/v1/catalog/us/songs", 500);
    QList<double> waits;
    AppleMusicEngine engine(*m_kit, [&waits](double seconds) -> QCoro::Task<> {
        waits.append(seconds);
        co_return;
    });
    const auto error = playbackFailure(engine.play(m_ids.at(0), {}, 0));
    QCOMPARE(error ? error->message() : QString(), translate(QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.")));
    QCOMPARE(waits, QList<double>{0.7});
    QCOMPARE(m_standin->requests(QStringLiteral("applemusic")).size(), 2);
    QCOMPARE(developerTokenRequests(), 1);
}

void CatalogMusicKitTest::previewOtherThanAWebAddressFailsTheItem_data()
{
    QTest::addColumn<QString>("preview");   // "%1": a sound file on this machine
    QTest::newRow("file:") << "%1";
    QTest::newRow("relative path") << "tone.wav";
    QTest::newRow("data:") << "data:audio/wav;base64,UklGRiQAAABXQVZFZm10IBAAAAABAAEAQB8AAIA+AAACABAAZGF0YQAAAAA=";
    QTest::newRow("ftp:") << "ftp://127.0.0.1/tone.wav";
}

// A catalogue answer naming a preview that is not http or https: the media player never opens it
// (a local file would play), and the item fails as any unplayable preview does.
void CatalogMusicKitTest::previewOtherThanAWebAddressFailsTheItem()
{
    QFETCH(QString, preview);
    QTemporaryDir dir;
    const QUrl local = writeToneWav(dir.filePath(QStringLiteral("tone.wav")), 5.0, 800);
    QVERIFY(local.isLocalFile());
    preview.replace(QStringLiteral("%1"), local.toString(QUrl::FullyEncoded));
    const QJsonObject song{
        {"id", m_ids.at(0)},
        {"type", "songs"},
        {"attributes", QJsonObject{{"name", "Local"},
                                   {"artistName", "Nobody"},
                                   {"durationInMillis", 5000},
                                   {"previews", QJsonArray{QJsonObject{{"url", preview}}}}}}};
    m_standin->fault(QStringLiteral("applemusic"), "GET", "/v1/catalog/us/songs", 200,
                     QJsonDocument(QJsonObject{{"data", QJsonArray{song}}}).toJson(QJsonDocument::Compact));
    AppleMusicEngine engine(*m_kit, [](double) -> QCoro::Task<> { co_return; });
    const auto error = playbackFailure(engine.play(m_ids.at(0), {}, 0));
    QVERIFY2(error, "the preview was played");
    QCOMPARE(error->message(), translate(QStringLiteral("Apple Music n'a pas pu lire ce titre pour l'instant, réessaie.")));
    QCOMPARE(m_kit->player().playbackStatus(), MusicPlaybackStatus::stopped);
    QCOMPARE(m_kit->player().playbackTime(), 0.0);
}

// The Spotify engine whose Connect path fails plays the track's Apple Music match, found by the
// backend, through the same catalogue with its developer token.
void CatalogMusicKitTest::spotifyFallbackPlaysTheMatch()
{
    const CatalogResults results = QCoro::waitFor(API::search(QStringLiteral("a"), MusicProvider::spotify));
    QString spotifyId;
    for (const Track &track : results.tracks) {
        const QString id = serviceIdOfTrackId(track.id);
        const QByteArray body = QJsonDocument(QJsonObject{{"spotifyId", id}}).toJson(QJsonDocument::Compact);
        if (m_standin->call(QStringLiteral("backend"), "POST", "/api/playback/resolve-apple", body, nullptr,
                            {{"Authorization", "Bearer " + m_user.accessToken.toUtf8()},
                             {"Content-Type", "application/json"}})
            == 200) {
            spotifyId = id;
            break;
        }
    }
    QVERIFY2(!spotifyId.isEmpty(), "no Spotify track with an Apple Music match");
    m_standin->clearRequests();

    auto apple = std::make_shared<AppleMusicEngine>(*m_kit, [](double) -> QCoro::Task<> { co_return; });
    SpotifyEngine::Services services;
    services.fetchToken = []() -> QCoro::Task<QString> {
        throw ApiFailure(503, QStringLiteral("/api/playback/spotify-token"));
        co_return QString();
    };
    services.sleep = [](double) -> QCoro::Task<> { co_return; };
    SpotifyEngine engine(std::make_shared<SpotifyViaAppleEngine>(apple), services);
    const auto error = playbackFailure(engine.play(spotifyId, {}, 0));
    QVERIFY2(!error, error ? qPrintable(error->message()) : "");
    QCOMPARE(engine.mode(), SpotifyEngine::Mode::apple);
    QTRY_COMPARE(m_kit->player().playbackStatus(), MusicPlaybackStatus::playing);
    QCOMPARE(engine.currentID(), std::optional<QString>(spotifyId));
    const RecordedRequest songs = m_standin->requests(QStringLiteral("applemusic")).first();
    QCOMPARE(songs.path(), QByteArray("/v1/catalog/us/songs"));
    QVERIFY(songs.header("Authorization").startsWith("Bearer "));
    QCOMPARE(developerTokenRequests(), 1);
    m_kit->player().pause();
}

QTEST_MAIN(CatalogMusicKitTest)
#include "tst_CatalogMusicKit.moc"
