// The real application ended and started again against one stand-in whose Spotify plays: a quit
// that a signal asks for (a logout, `kill`) keeps what plays as the app's own quit does, and a run
// after one that played starts its tracks on the device the first run left active.
#include "common/AppFixture.h"

#include "playback/NowPlaying.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <csignal>

namespace {

// "position <seconds> <0|1>" from the app: the player's position and whether it plays.
std::pair<double, bool> positionOf(AppRun &app)
{
    app.send("position");
    const QList<QByteArray> words = app.waitFor("position ", 5000).split(' ');
    if (words.size() != 3)
        return {-1, false};
    return {words[1].toDouble(), words[2] == "1"};
}

// Waits until the player has played `seconds` of its track.
bool playsPast(AppRun &app, double seconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const auto [position, playing] = positionOf(app);
        if (playing && position >= seconds)
            return true;
        QTest::qWait(200);
    }
    return false;
}

QJsonObject jsonFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

class RestartTest : public AppFixture
{
    Q_OBJECT

public:
    RestartTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}})
    {
    }

private slots:
    void terminateSignalQuitsAndSaves();
    void secondRunPlaysOnTheActiveDevice();
};

// SIGTERM while a track plays: the app leaves through its quit, with status 0; the state file holds
// the position of that moment (not the last of the saves made every two seconds while playing),
// and the widget's snapshot shows the track paused.
void RestartTest::terminateSignalQuitsAndSaves()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));   // the liked songs
    QVERIFY(app.clickWhenShown("number"));
    QVERIFY(playsPast(app, 3));
    const qint64 pid = app.pid();
    QVERIFY(pid > 0);

    // The position saved lies between the one read just before the signal and that one plus the
    // time until the app had ended (however long a loaded machine takes to get there); the last
    // of the saves made while playing lies before the read.
    QElapsedTimer sinceRead;
    const double read = positionOf(app).first;
    sinceRead.start();
    QVERIFY(read >= 3);
    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QCOMPARE(app.waitForExit(30000), 0);
    const double atExit = read + double(sinceRead.elapsed()) / 1000;

    const QJsonObject state = jsonFile(app.dataFolder() + QStringLiteral("/Pova/player.json"));
    QVERIFY2(state.value("position").isDouble(), QJsonDocument(state).toJson().constData());
    const double saved = state.value("position").toDouble();
    QVERIFY2(saved >= read - 0.05 && saved <= atExit + 0.05,
             qPrintable(QStringLiteral("saved %1 s, read %2 s before the signal, %3 s by the exit")
                            .arg(saved).arg(read).arg(atExit)));

    const QJsonObject store = jsonFile(QDir(app.configFolder()).filePath(QLatin1String(NowPlaying::suite))
                                       + QStringLiteral("/defaults.json"));
    const std::optional<NowPlaying> snapshot = NowPlaying::decodeText(store.value(NowPlaying::key).toString());
    QVERIFY(snapshot);
    QVERIFY(!snapshot->playing);
}

// The first run leaves the service's player with an active device. The second run's first commands
// name no device (it has not asked for one yet): they must still be answered, and its track play.
void RestartTest::secondRunPlaysOnTheActiveDevice()
{
    {
        AppRun first(standin(), mainWindowSettings());
        QVERIFY(first.reaches("main"));
        QVERIFY(first.libraryLoaded());
        QVERIFY(first.clickWhenShown("navLibrary4"));
        QVERIFY(first.clickWhenShown("number"));
        QVERIFY(playsPast(first, 1));
    }
    standin().clearRequests(QStringLiteral("spotify"));

    AppRun second(standin(), mainWindowSettings());
    QVERIFY(second.reaches("main"));
    QVERIFY(second.libraryLoaded());
    QVERIFY(second.clickWhenShown("navLibrary4"));
    QVERIFY(second.clickWhenShown("number"));
    QVERIFY(playsPast(second, 2));
    bool startedOnDevice = false;
    for (const RecordedRequest &request : standin().requests(QStringLiteral("spotify")))
        startedOnDevice = startedOnDevice
            || (request.method == "PUT" && request.path() == "/v1/me/player/play"
                && request.queryItems().hasQueryItem(QStringLiteral("device_id")));
    QVERIFY(startedOnDevice);
}

QTEST_GUILESS_MAIN(RestartTest)
#include "tst_Restart.moc"
