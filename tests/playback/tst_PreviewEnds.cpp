// The player on the real engines over the stand-in, whose preview audio (2 s here) is far shorter
// than the tracks it stands for: once an engine has played all it can of a track, the track has
// ended. The list moves on to whatever service plays next, repeat-one plays the track again, and
// the widget's snapshot and the desktop's controls follow.

#include "common/FakePlaybackEngine.h"
#include "common/Standin.h"
#include "common/StandinSession.h"

#include "audio/FakeSystemVolume.h"
#include "core/ApiEndpoints.h"
#include "core/Defaults.h"
#include "musickit/CatalogMusicKit.h"
#include "playback/AppleMusicEngine.h"
#include "playback/DeezerEngine.h"
#include "playback/MediaControls.h"
#include "playback/NowPlaying.h"
#include "playback/SpotifyEngine.h"
#include "playback/SpotifyViaAppleEngine.h"
#include "playback/WidgetBridge.h"

#include <QAbstractNetworkCache>
#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QTest>

namespace {

constexpr int previewSeconds = 2;

// Hands each update on to the real desktop integration and notes every item the player shows:
// another track, or the same one loaded again.
class SeenNowPlaying : public NowPlayingSink
{
public:
    explicit SeenNowPlaying(MediaControls &controls) : m_controls(controls) {}
    void updateNowPlaying(Player &player) override
    {
        m_controls.updateNowPlaying(player);
        const auto track = player.current();
        if (!track)
            return;
        if (shown.isEmpty() || shown.last() != track->id || m_generation != player.generation())
            shown.append(track->id);
        m_generation = player.generation();
    }
    void publishWidget(Player &player) override { m_controls.publishWidget(player); }

    QStringList shown;

private:
    MediaControls &m_controls;
    quint64 m_generation = 0;
};

} // namespace

class PreviewEndsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void endOfThePreviewEndsTheTrack_data();
    void endOfThePreviewEndsTheTrack();

private:
    std::unique_ptr<Standin> m_standin;
    FakeSystemVolume m_volume{0.5};
    QList<Track> m_apple, m_deezer, m_spotify;
};

void PreviewEndsTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
    m_standin->setSettings(QJsonObject{{"previewSeconds", previewSeconds}});
    const StandinUser user = m_standin->createUser({"spotify", "apple_music", "deezer"});
    QVERIFY(signInToStandin(*m_standin, user));
    // Apple Music plays at the machine's volume: this run leaves the real one alone.
    SystemVolume::setSystemForTesting(&m_volume);

    m_apple = QCoro::waitFor(API::search(QStringLiteral("a"), MusicProvider::appleMusic)).tracks.mid(0, 2);
    m_deezer = QCoro::waitFor(API::search(QStringLiteral("a"), MusicProvider::deezer)).tracks.mid(0, 1);
    QCOMPARE(m_apple.size(), 2);
    QCOMPARE(m_deezer.size(), 1);
    for (const Track &track : m_apple)
        QVERIFY2(track.duration > 60, "an Apple Music track lasts far longer than its preview");

    // Spotify tracks that have an Apple Music match.
    for (const Track &track : QCoro::waitFor(API::search(QStringLiteral("a"), MusicProvider::spotify)).tracks) {
        const QByteArray body = QJsonDocument(QJsonObject{{"spotifyId", serviceIdOfTrackId(track.id)}})
                                    .toJson(QJsonDocument::Compact);
        if (m_standin->call(QStringLiteral("backend"), "POST", "/api/playback/resolve-apple", body, nullptr,
                            {{"Authorization", "Bearer " + user.accessToken.toUtf8()},
                             {"Content-Type", "application/json"}})
            == 200)
            m_spotify.append(track);
        if (m_spotify.size() == 3)
            break;
    }
    QCOMPARE(m_spotify.size(), 3);
    // The Spotify application cannot be reached: every Spotify track plays through its match.
    m_standin->fault(QStringLiteral("backend"), "GET", "/api/playback/spotify-token", 503);
}

void PreviewEndsTest::cleanupTestCase()
{
    SystemVolume::setSystemForTesting(nullptr);
    m_standin.reset();
}

void PreviewEndsTest::endOfThePreviewEndsTheTrack_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("repeatOne");
    // Indices into the list, in the order the player shows them.
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("Apple Music, then Deezer") << "apple deezer" << false << QList<int>{0, 1};
    QTest::newRow("Apple Music, then Apple Music") << "apple apple" << false << QList<int>{0, 1};
    QTest::newRow("repeat one plays it again and again") << "apple apple" << true << QList<int>{0, 0, 0};
    QTest::newRow("three Spotify songs through their match") << "spotify" << false << QList<int>{0, 1, 2};
}

void PreviewEndsTest::endOfThePreviewEndsTheTrack()
{
    QFETCH(QString, list);
    QFETCH(bool, repeatOne);
    QFETCH(QList<int>, shown);

    QList<Track> tracks;
    if (list == QLatin1String("apple deezer"))
        tracks = {m_apple.at(0), m_deezer.at(0)};
    else if (list == QLatin1String("apple apple"))
        tracks = m_apple;
    else
        tracks = m_spotify;
    QStringList expected;
    for (int index : shown)
        expected.append(tracks.at(index).id);

    // The engines as the application builds them, on a MusicKit layer of this case's own.
    CatalogMusicKit kit(appleMusicSetup());
    auto apple = std::make_shared<AppleMusicEngine>(kit);
    auto spotify = std::make_shared<SpotifyEngine>(std::make_shared<SpotifyViaAppleEngine>(apple));
    auto deezer = std::make_shared<DeezerEngine>();
    PlayerHarness h;
    PlayerServices services = h.services();
    services.clock = &PlayerClock::system();
    services.engines = [=] {
        return PlayerEngineTable{
            {MusicProvider::appleMusic, apple}, {MusicProvider::spotify, spotify}, {MusicProvider::deezer, deezer}};
    };
    QDir().mkpath(h.dir.filePath(QStringLiteral("Pova")));
    Player player(services);
    Defaults store(h.dir.filePath(QStringLiteral("group.json")));
    WidgetBridge bridge(&player, &store, h.defaults.get());
    MediaControls controls(&player, &bridge);
    SeenNowPlaying seen(controls);
    player.setNowPlayingSink(&seen);
    player.setRepeatMode(repeatOne ? Player::Repeat::One : Player::Repeat::Off);
    // Stop at the end of the list rather than begin it again.
    h.defaults->setValue(QStringLiteral("endOfList"), QStringLiteral("stop"));

    QCoro::waitFor(player.play(QStringLiteral("list"), tracks, 0, false));
    QVERIFY2(!player.hasError(), qPrintable(player.error().value_or(QString())));
    QTRY_VERIFY_WITH_TIMEOUT(seen.shown.size() >= expected.size(), 8000 * int(expected.size()));
    QCOMPARE(seen.shown.mid(0, expected.size()), expected);

    // What shows last is what sounds (checked before its preview ends in turn): its engine plays
    // it, the widget and the desktop show it.
    const Track last = tracks.at(shown.last());
    QVERIFY(player.isPlaying());
    const auto engine = player.engineFor(last);
    if (!last.id.startsWith(QLatin1String("deezer:")))
        QTRY_COMPARE(engine->currentID(), std::optional(serviceIdOfTrackId(last.id)));
    QTRY_COMPARE(QCoro::waitFor(engine->isPlaying()), std::optional(true));
    store.flush();
    const auto snapshot = NowPlaying::decodeText(store.value(QStringLiteral("nowPlaying")).toString());
    QVERIFY(snapshot);
    QCOMPARE(snapshot->title, last.title);
    // Every service here sounds from the application, which tells the desktop.
    QCOMPARE(controls.track() ? controls.track()->id : QString(), last.id);

    kit.player().pause();
    QCoro::waitFor(deezer->pause());
}

QTEST_MAIN(PreviewEndsTest)
#include "tst_PreviewEnds.moc"
