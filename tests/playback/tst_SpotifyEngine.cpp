// The Spotify engine against the stand-in's Web API: the raw requests it
// sends, finding a device (and starting the application when there is none),
// and every way the Connect path falls back to the Apple Music match.

#include "common/PlaybackFailure.h"
#include "common/Standin.h"

#include "audio/FakeSystemVolume.h"
#include "core/API.h"
#include "core/Config.h"
#include "core/Translation.h"
#include "musickit/FakeMusicKit.h"
#include "playback/SpotifyEngine.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// Starts nothing; tells the test when the engine asked.
class FakeLauncher : public SpotifyLauncher
{
public:
    bool installed = true;
    int opens = 0;
    std::function<void()> onOpen;
    bool isInstalled() override { return installed; }
    QCoro::Task<> open() override
    {
        ++opens;
        if (onOpen)
            onOpen();
        co_return;
    }
};

QByteArray devicesBody(const QJsonArray &devices)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("devices"), devices}}).toJson(QJsonDocument::Compact);
}

// The id is a QJsonValue so that a row can pass null for a device that has none.
QJsonObject device(const QJsonValue &id, const QString &name, const QString &type, bool active)
{
    return QJsonObject{{"id", id}, {"name", name}, {"type", type}, {"is_active", active}};
}

// The engine is told this is the computer's name, and a device carrying it is preferred over the
// others.
const QString hostName = QStringLiteral("orbel-test-host");

// One stand-in for the whole run: starting it takes a while.
Standin *sharedStandin = nullptr;

// One engine with its fakes, against the stand-in with no faults left over.
struct Fixture {
    // Bound when the Fixture is built, so one can exist only between initTestCase and
    // cleanupTestCase.
    Standin &standin = *sharedStandin;
    FakeMusicKit kit;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    QList<double> sleeps;
    // The engine's clock, in seconds. It moves only when a test adds to it; the fake sleep leaves
    // it alone.
    double now = 5000;
    int tokenFetches = 0;
    // Called through on each fetch, so a test may replace it after the engine is built.
    std::function<QCoro::Task<QString>()> token = []() -> QCoro::Task<QString> { co_return QStringLiteral("tok-1"); };
    QStringList matchLookups;
    QHash<QString, QString> matches{{QStringLiteral("abc"), QStringLiteral("a1")},
                                    {QStringLiteral("def"), QStringLiteral("a2")}};
    std::shared_ptr<SpotifyViaAppleEngine> viaApple;
    std::unique_ptr<SpotifyEngine> engine;

    Fixture()
    {
        standin.clearFaults();
        standin.clearRequests();
        Config::setDictionaryForTesting(standin.configDictionary());
        kit.addSong(QStringLiteral("a1"));
        kit.addSong(QStringLiteral("a2"));
        auto apple = std::make_shared<AppleMusicEngine>(kit, [](double) -> QCoro::Task<> { co_return; });
        // The lookup is recorded before it can fail, so matchLookups also lists ids without a
        // match. Those throw a 404.
        viaApple = std::make_shared<SpotifyViaAppleEngine>(apple, [this](QString id) -> QCoro::Task<QString> {
            matchLookups.append(id);
            if (!matches.contains(id))
                throw ApiFailure(404, QStringLiteral("/api/playback/resolve-apple"));
            co_return matches.value(id);
        });
        SpotifyEngine::Services services;
        // Counted before the await, so a fetch that fails counts too.
        services.fetchToken = [this]() -> QCoro::Task<QString> {
            ++tokenFetches;
            const QString value = co_await token();
            co_return value;
        };
        services.launcher = launcher;
        // Notes the requested wait and returns at once, which lets tests check the polling rhythm
        // without spending the time.
        services.sleep = [this](double seconds) -> QCoro::Task<> {
            sleeps.append(seconds);
            co_return;
        };
        services.now = [this] { return now; };
        services.hostName = [] { return hostName; };
        engine = std::make_unique<SpotifyEngine>(viaApple, services);
    }

    // Several answers can be queued for the same call. The count says how many requests one serves
    // before the next takes over, as in answerPlay(404, 1) followed by answerPlay(204).
    void answerDevices(const QJsonArray &devices, int times = -1)
    {
        standin.fault(QStringLiteral("spotify"), "GET", "/v1/me/player/devices", 200, devicesBody(devices), 0, times);
    }
    void answerPlay(int status, int times = -1)
    {
        standin.fault(QStringLiteral("spotify"), "PUT", "/v1/me/player/play", status, {}, 0, times);
    }
    QList<RecordedRequest> webRequests() const { return standin.requests(QStringLiteral("spotify")); }
    // Method and target in one string, so a single list comparison covers order, paths, queries
    // and the absence of further requests.
    QStringList targets() const
    {
        QStringList list;
        for (const auto &request : webRequests())
            list.append(QString::fromLatin1(request.method + ' ' + request.target));
        return list;
    }
    // Plays and answers the error message, empty on success.
    QString play(const QString &id, double start = 0, Around around = {})
    {
        const auto error = playbackFailure(engine->play(id, around, start));
        return error ? error->message() : QString();
    }
    // Judged by catalog lookups, so an Apple attempt that got no further than that counts too.
    bool applePlayed() const { return kit.catalogRequests.size() > 0; }
};

// The id holds a space, a slash and an accent to exercise the URL encoding: the space becomes %20,
// the slash %2F and é its two UTF-8 bytes, %C3%A9.
const QJsonArray oneComputer{device("dev 1/é", hostName, "Computer", true)};
} // namespace

class SpotifyEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void transportRequests_data();
    void transportRequests();
    void playRequest();
    void noComputerDeviceStartsTheApplication();
    void applicationMissingFallsBackAtOnce();
    void deviceGoneIsLookedForAgain();
    void fallbacks_data();
    void fallbacks();
    void refusalSkipsConnectForGood();
    void connectAgainPausesTheMatch();
    void tokenIsKeptFortyFiveMinutes();
    void stateIsReusedForHalfASecond();
    void pauseInUnknownModeMayLearnRefusal();
    void pickDevice_data();
    void pickDevice();
    void deviceListDecoding_data();
    void deviceListDecoding();
    void execLine_data();
    void execLine();
    void launcherStartsTheDesktopEntry();
};

void SpotifyEngineTest::initTestCase()
{
    sharedStandin = new Standin;
    QVERIFY2(sharedStandin->isRunning(), "orbel-standin did not start");
}

void SpotifyEngineTest::cleanupTestCase()
{
    delete sharedStandin;
    sharedStandin = nullptr;
}

void SpotifyEngineTest::transportRequests_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<QString>("target");
    // Starts with an ampersand because seek and volume already have a query. Pause and resume have
    // none, so their rows spell the parameter with a question mark.
    const QString device = QStringLiteral("&device_id=dev%201%2F%C3%A9");
    // 12.3456 s is 12345.6 ms; rounding would give 12346.
    QTest::newRow("seek cuts the fraction") << "seek" << true
                                            << "PUT /v1/me/player/seek?position_ms=12345" + device;
    // In binary, 0.29 * 100 comes out just under 29, and the fraction is cut, not rounded.
    QTest::newRow("volume 0.29 is 28 percent") << "volume" << true
                                               << "PUT /v1/me/player/volume?volume_percent=28" + device;
    QTest::newRow("pause") << "pause" << true << "PUT /v1/me/player/pause?device_id=dev%201%2F%C3%A9";
    QTest::newRow("resume") << "resume" << true << "PUT /v1/me/player/play?device_id=dev%201%2F%C3%A9";
    // Without a known device the parameter is left out, and the engine does not look for one
    // first.
    QTest::newRow("seek, no device yet") << "seek" << false << "PUT /v1/me/player/seek?position_ms=12345";
    QTest::newRow("pause, no device yet") << "pause" << false << "PUT /v1/me/player/pause";
}

void SpotifyEngineTest::transportRequests()
{
    QFETCH(QString, operation);
    QFETCH(bool, withDevice);
    QFETCH(QString, target);
    Fixture f;
    // Playing a track is how the engine learns the device. The requests this costs are cleared so
    // that only the transport call is left to compare.
    if (withDevice) {
        f.answerDevices(oneComputer);
        f.answerPlay(204);
        QCOMPARE(f.play(QStringLiteral("abc")), QString());
        f.standin.clearRequests();
    }
    f.standin.fault(QStringLiteral("spotify"), "PUT", "/v1/me/player/*", 204);
    if (operation == QLatin1String("seek"))
        QCoro::waitFor(f.engine->seek(12.3456));
    else if (operation == QLatin1String("volume"))
        QCoro::waitFor(f.engine->setVolume(0.29));
    else if (operation == QLatin1String("pause"))
        QCoro::waitFor(f.engine->pause());
    else
        QCoro::waitFor(f.engine->resume());
    const auto requests = f.webRequests();
    QCOMPARE(f.targets(), QStringList{target});
    QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer tok-1"));
    // A PUT without a body still says so.
    QCOMPARE(requests.first().header("Content-Length"), QByteArray("0"));
}

void SpotifyEngineTest::playRequest()
{
    Fixture f;
    f.answerDevices(oneComputer);
    f.answerPlay(204);
    QCOMPARE(f.play(QStringLiteral("abc"), 1.5009), QString());
    QCOMPARE(f.targets(), (QStringList{"GET /v1/me/player/devices",
                                       "PUT /v1/me/player/play?device_id=dev%201%2F%C3%A9"}));
    const RecordedRequest play = f.webRequests().last();
    QCOMPARE(play.header("Content-Type"), QByteArray("application/json"));
    // The start of 1.5009 s is 1500.9 ms, cut to 1500.
    QCOMPARE(play.json().object(), (QJsonObject{{"uris", QJsonArray{"spotify:track:abc"}}, {"position_ms", 1500}}));
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::connect);
    QVERIFY(!f.applePlayed());

    // The device and the token serve the next track: one request.
    f.standin.clearRequests();
    QCOMPARE(f.play(QStringLiteral("def")), QString());
    QCOMPARE(f.targets(), QStringList{"PUT /v1/me/player/play?device_id=dev%201%2F%C3%A9"});
    QCOMPARE(f.tokenFetches, 1);
}

void SpotifyEngineTest::noComputerDeviceStartsTheApplication()
{
    Fixture f;
    // A computer without an id and an active phone: no device to play on.
    f.answerDevices({device(QJsonValue::Null, hostName, "Computer", true), device("ph", "Phone", "Smartphone", true)}, 3);
    // Queued behind the three answers above, so the computer does not appear in the list as soon
    // as the application is opened.
    f.launcher->onOpen = [&f] { f.answerDevices(oneComputer); };
    f.answerPlay(204);
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    QCOMPARE(f.launcher->opens, 1);
    // Polled until the application showed up: the list answered three times
    // without a device (once before starting it, twice while polling).
    QCOMPARE(f.sleeps, (QList<double>{0.75, 0.75, 0.75}));
    // One lookup before the start and three polls, each after a wait of 0.75 s. The third poll is
    // the one that finds the computer.
    QCOMPARE(f.targets().count(QStringLiteral("GET /v1/me/player/devices")), 4);
    QCOMPARE(f.targets().last(), QStringLiteral("PUT /v1/me/player/play?device_id=dev%201%2F%C3%A9"));
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::connect);
}

void SpotifyEngineTest::applicationMissingFallsBackAtOnce()
{
    // With nothing to start, waiting could not help, so the engine goes to the match without a
    // single sleep and play reports no error.
    Fixture f;
    f.launcher->installed = false;
    f.answerDevices({});
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    QCOMPARE(f.launcher->opens, 0);
    QVERIFY(f.sleeps.isEmpty());
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::apple);
    QCOMPARE(f.kit.fakePlayer().currentSongID(), std::optional<QString>(QStringLiteral("a1")));
}

void SpotifyEngineTest::deviceGoneIsLookedForAgain()
{
    Fixture f;
    f.answerDevices(oneComputer);
    // A 404 on play means the remembered device is gone: the engine asks for the list again and
    // retries. The row "device gone twice" in fallbacks shows that a second 404 ends in the match.
    f.answerPlay(404, 1);
    f.answerPlay(204);
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    QCOMPARE(f.targets(), (QStringList{"GET /v1/me/player/devices",
                                       "PUT /v1/me/player/play?device_id=dev%201%2F%C3%A9",
                                       "GET /v1/me/player/devices",
                                       "PUT /v1/me/player/play?device_id=dev%201%2F%C3%A9"}));
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::connect);
}

void SpotifyEngineTest::fallbacks_data()
{
    QTest::addColumn<int>("tokenStatus");   // 0: the token comes
    QTest::addColumn<int>("devicesStatus"); // the device list's status
    QTest::addColumn<int>("playStatus");
    // Tells a refusal, which the engine remembers, from a passing failure. Here 403 and 409 are
    // refusals, while 401, 404 and 500 leave Connect open for the next track.
    QTest::addColumn<bool>("refused");
    QTest::newRow("token refused 409") << 409 << 200 << 204 << true;
    QTest::newRow("token refused 403") << 403 << 200 << 204 << true;
    QTest::newRow("token fails 500") << 500 << 200 << 204 << false;
    QTest::newRow("play refused 403") << 0 << 200 << 403 << true;
    QTest::newRow("play fails 500") << 0 << 200 << 500 << false;
    QTest::newRow("play 401") << 0 << 200 << 401 << false;
    QTest::newRow("device gone twice") << 0 << 200 << 404 << false;
    QTest::newRow("device list fails") << 0 << 500 << 204 << false;
}

void SpotifyEngineTest::fallbacks()
{
    QFETCH(int, tokenStatus);
    QFETCH(int, devicesStatus);
    QFETCH(int, playStatus);
    QFETCH(bool, refused);
    Fixture f;
    // With no application to start, the row whose device list fails cannot go on to launching and
    // polling.
    f.launcher->installed = false;
    if (tokenStatus)
        f.token = [tokenStatus]() -> QCoro::Task<QString> {
            // The co_return below is not reached, but it makes the lambda a coroutine: the failure
            // then surfaces when the task is awaited, not from the call itself.
            throw ApiFailure(tokenStatus, QStringLiteral("/api/playback/spotify-token"));
            co_return QString();
        };
    if (devicesStatus == 200)
        f.answerDevices(oneComputer);
    else
        f.standin.fault(QStringLiteral("spotify"), "GET", "/v1/me/player/devices", devicesStatus);
    f.answerPlay(playStatus);
    // The Connect failure stays hidden from the caller: once the match plays, play succeeds.
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::apple);
    QCOMPARE(f.engine->connectRefused(), refused);
    QCOMPARE(f.matchLookups, QStringList{"abc"});
    QCOMPARE(f.kit.fakePlayer().log.last(), QStringLiteral("play"));
    // The engine still reports the Spotify id it was asked for, not the Apple id a1 that is really
    // playing.
    QCOMPARE(f.engine->currentID(), std::optional<QString>(QStringLiteral("abc")));
}

// After a 403 the next track must cause no web request at all, neither a device list nor a play.
// The last play uses an id missing from matches, so its lookup throws the 404 that turns into the
// message compared here.
void SpotifyEngineTest::refusalSkipsConnectForGood()
{
    Fixture f;
    f.answerDevices(oneComputer);
    f.answerPlay(403);
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    QVERIFY(f.engine->connectRefused());
    f.standin.clearRequests();
    QCOMPARE(f.play(QStringLiteral("def")), QString());
    QVERIFY(f.webRequests().isEmpty());
    QCOMPARE(f.kit.fakePlayer().currentSongID(), std::optional<QString>(QStringLiteral("a2")));
    // The match's own failure is the one that reaches the player.
    QCOMPARE(f.play(QStringLiteral("nomatch")),
             translate(QStringLiteral("Ce titre n'est pas sur Apple Music, impossible de le lire.")));
}

void SpotifyEngineTest::connectAgainPausesTheMatch()
{
    Fixture f;
    f.answerDevices(oneComputer);
    // One answer for each play below: the 500 sends abc to the match, the 204 brings def back to
    // Connect, and the last 500 sends abc to the match again.
    f.answerPlay(500, 1);
    f.answerPlay(204, 1);
    f.answerPlay(500);
    f.standin.fault(QStringLiteral("spotify"), "PUT", "/v1/me/player/pause", 204);
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::apple);
    QCOMPARE(f.play(QStringLiteral("def")), QString());
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::connect);
    // The match was playing abc. Without this pause both players would sound at once.
    QCOMPARE(f.kit.fakePlayer().log.last(), QStringLiteral("pause"));

    // From Connect, a failure first stops the Spotify application.
    f.standin.clearRequests();
    QCOMPARE(f.play(QStringLiteral("abc")), QString());
    // The same rule in the other direction: the pause goes to the device that was playing def.
    QCOMPARE(f.targets().last(), QStringLiteral("PUT /v1/me/player/pause?device_id=dev%201%2F%C3%A9"));
    QCOMPARE(f.engine->mode(), SpotifyEngine::Mode::apple);
}

void SpotifyEngineTest::tokenIsKeptFortyFiveMinutes()
{
    Fixture f;
    f.standin.fault(QStringLiteral("spotify"), "PUT", "/v1/me/player/*", 204);
    QCoro::waitFor(f.engine->pause());
    // 45 minutes are 2700 s. At 2699 the token is still used; one second later, at exactly 2700,
    // it is fetched again.
    f.now += 2699;
    QCoro::waitFor(f.engine->pause());
    QCOMPARE(f.tokenFetches, 1);
    f.now += 1;
    QCoro::waitFor(f.engine->pause());
    QCOMPARE(f.tokenFetches, 2);
    // A 401 clears the token: the next request fetches a new one.
    f.standin.fault(QStringLiteral("spotify"), "GET", "/v1/me/player", 401, {}, 0, 1);
    QCOMPARE(QCoro::waitFor(f.engine->position()), std::optional<double>());
    QCoro::waitFor(f.engine->pause());
    QCOMPARE(f.tokenFetches, 3);
}

void SpotifyEngineTest::stateIsReusedForHalfASecond()
{
    Fixture f;
    // Served once, so a second request is bound to get the other answer. The two differ in
    // is_playing, which shows which of them the engine used.
    f.standin.fault(QStringLiteral("spotify"), "GET", "/v1/me/player", 200,
                    R"({"is_playing":true,"device":{"id":"x"}})", 0, 1);
    f.standin.fault(QStringLiteral("spotify"), "GET", "/v1/me/player", 200, R"({"progress_ms":61234,"is_playing":false})");
    // No progress in the answer: no position, but the answer is kept.
    QCOMPARE(QCoro::waitFor(f.engine->position()), std::optional<double>());
    f.now += 0.4;
    QCOMPARE(QCoro::waitFor(f.engine->isPlaying()), std::optional<bool>(true));
    QCOMPARE(f.webRequests().size(), 1);
    // Now 0.5 s after the first answer, which is already too old. The new one serves both calls
    // below, so the total is two requests; 61234 ms reads as 61.234 s.
    f.now += 0.1;
    QCOMPARE(QCoro::waitFor(f.engine->position()), std::optional<double>(61.234));
    QCOMPARE(QCoro::waitFor(f.engine->isPlaying()), std::optional<bool>(false));
    QCOMPARE(f.webRequests().size(), 2);
}

void SpotifyEngineTest::pauseInUnknownModeMayLearnRefusal()
{
    Fixture f;
    f.token = []() -> QCoro::Task<QString> {
        throw ApiFailure(409, QStringLiteral("/api/playback/spotify-token"));
        co_return QString();
    };
    // Nothing has been played yet. The refusal is learnt from the token fetch alone, and pause
    // must swallow it: waitFor would rethrow it here.
    QCoro::waitFor(f.engine->pause());
    QVERIFY(f.engine->connectRefused());
    QVERIFY(f.webRequests().isEmpty());
}

void SpotifyEngineTest::pickDevice_data()
{
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<std::optional<QString>>("picked");
    // Rows hold the JSON body, so picking is tested on devices that went through decodeDevices.
    auto list = [](const QJsonArray &devices) { return devicesBody(devices); };
    QTest::newRow("named like this computer wins over active")
        << list({device("a", "Other", "Computer", true), device("b", hostName, "Computer", false)})
        << std::optional<QString>("b");
    QTest::newRow("then the active one") << list({device("a", "X", "Computer", false), device("b", "Y", "Computer", true)})
                                         << std::optional<QString>("b");
    QTest::newRow("then the first") << list({device("a", "X", "Computer", false), device("b", "Y", "Computer", false)})
                                    << std::optional<QString>("a");
    // The first entry has the right name and is active but has no id to address it by; the second
    // has the name but is a Speaker. Neither may be picked.
    QTest::newRow("computers without id and other types do not count")
        << list({device(QJsonValue::Null, hostName, "Computer", true), device("s", hostName, "Speaker", true)})
        << std::optional<QString>();
}

void SpotifyEngineTest::pickDevice()
{
    QFETCH(QByteArray, devices);
    QFETCH(std::optional<QString>, picked);
    QCOMPARE(SpotifyEngine::pickDevice(SpotifyEngine::decodeDevices(devices), hostName), picked);
}

void SpotifyEngineTest::deviceListDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count"); // -1: does not decode
    // Only the id may be missing here; pickDevice then passes over such an entry.
    QTest::newRow("id missing is allowed") << QByteArray(R"({"devices":[{"name":"a","type":"Computer","is_active":false}]})") << 1;
    // A bad entry is not skipped: the good one beside it is lost as well.
    QTest::newRow("one entry without is_active fails the list")
        << QByteArray(R"({"devices":[{"id":"1","name":"a","type":"Computer","is_active":true},{"id":"2","name":"b","type":"Computer"}]})") << -1;
    QTest::newRow("no devices key") << QByteArray(R"({"items":[]})") << -1;
    QTest::newRow("unknown keys ignored") << QByteArray(R"({"devices":[],"more":1})") << 0;
}

void SpotifyEngineTest::deviceListDecoding()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    // A throw is how a failed decode shows. A list that decodes against expectation fails too,
    // since no size equals -1.
    try {
        QCOMPARE(int(SpotifyEngine::decodeDevices(body).size()), count);
    } catch (const std::exception &) {
        QCOMPARE(count, -1);
    }
}

void SpotifyEngineTest::execLine_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("command");
    QTest::newRow("field code dropped") << "spotify %U" << QStringList{"spotify"};
    // The quotes go, but the space inside them does not split the path.
    QTest::newRow("quoted path and arguments") << R"("/opt/spotify app/spotify" --no-zygote %u)"
                                               << QStringList{"/opt/spotify app/spotify", "--no-zygote"};
    // The @@u and @@ markers are not field codes and stay as arguments; only the %U between them
    // is removed.
    QTest::newRow("flatpak") << "/usr/bin/flatpak run --branch=stable com.spotify.Client @@u %U @@"
                             << QStringList{"/usr/bin/flatpak", "run", "--branch=stable", "com.spotify.Client", "@@u", "@@"};
}

void SpotifyEngineTest::execLine()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, command);
    QCOMPARE(DesktopSpotifyLauncher::execCommand(exec), command);
}

void SpotifyEngineTest::launcherStartsTheDesktopEntry()
{
    // The tests run with a throwaway data folder: the entry written there is
    // the only Spotify the desktop knows.
    const QString applications =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QVERIFY(QDir().mkpath(applications));
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    QFile entry(applications + QStringLiteral("/spotify.desktop"));
    // Checked before the file is opened for writing, so an entry that already exists is not
    // overwritten.
    if (entry.exists() || !DesktopSpotifyLauncher::desktopEntry().isEmpty())
        QSKIP("Spotify is installed here: its entry is left alone");
    QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Text));
    // Running the entry creates the marker file, which proves the command was started. The second
    // group has its own Exec, so a reader that took the last one would run false and leave no
    // marker.
    entry.write("[Desktop Entry]\nType=Application\nName=Spotify\nExec=touch " + marker.toUtf8()
                + " %U\n[Desktop Action Other]\nExec=false\n");
    // Closing writes the buffered text out before the launcher reads the file.
    entry.close();

    DesktopSpotifyLauncher launcher;
    QVERIFY(launcher.isInstalled());
    QCoro::waitFor(launcher.open());
    // The command runs as a separate process and may finish after open() does, so the marker is
    // waited for.
    QTRY_VERIFY(QFile::exists(marker));
    // Removal puts the data folder back and shows that the same launcher object looks again
    // instead of remembering its first answer.
    QFile::remove(entry.fileName());
    QVERIFY(!launcher.isInstalled());
}

// QCoro::waitFor spins an event loop, so an application object is needed here.
QTEST_MAIN(SpotifyEngineTest)
#include "tst_SpotifyEngine.moc"
