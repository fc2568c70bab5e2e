// The desktop's media controls of the real application, driven from outside with playerctl on the
// app's own session bus while a Deezer preview plays: what it says it can do, relative seeks (past
// the end: the next track), Stop, and the volume. What the MusicKit layer plays here (Apple Music
// previews, Spotify songs through their Apple Music match) shows there too, and follows its commands.

#include "common/AppFixture.h"
#include "common/Playerctl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

constexpr const char *player = "org.mpris.MediaPlayer2.Player";

} // namespace

class MediaControlsInTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    MediaControlsInTheAppTest() : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"deezer"}}}) {}

private slots:
    void initTestCase();
    void desktopCommandsDoWhatTheySay();
    void musicKitPreviewsShowOnTheDesktop_data();
    void musicKitPreviewsShowOnTheDesktop();

private:
    // Runs playerctl on the app's bus without blocking this thread; its output, trimmed.
    QString playerctl(const QStringList &arguments);
    QVariant property(const char *name);

    QString m_bus;
};

void MediaControlsInTheAppTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
        QSKIP("playerctl is not installed (scripts/setup installs it)");
}

QString MediaControlsInTheAppTest::playerctl(const QStringList &arguments)
{
    return ::playerctl(arguments, m_bus);
}

QVariant MediaControlsInTheAppTest::property(const char *name)
{
    // One connection per run of the app: a name already in use would give the last run's.
    QDBusConnection bus = QDBusConnection::connectToBus(m_bus, QStringLiteral("app-bus ") + m_bus);
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.orbel"),
                                                      QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QLatin1String(player) << QLatin1String(name);
    QDBusPendingCall pending = bus.asyncCall(get, 5000);
    for (int i = 0; i < 600 && !pending.isFinished(); ++i)
        QTest::qWait(10);
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

void MediaControlsInTheAppTest::desktopCommandsDoWhatTheySay()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    m_bus = app.busAddress(10000);
    QVERIFY(!m_bus.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"), 10000);

    // Nothing to play yet: nothing to play, pause, skip or seek.
    for (const char *name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"})
        QCOMPARE(property(name), QVariant(false));

    // The first liked song, a Deezer preview of 30 s: the desktop shows it.
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"), 30000);
    const QString first = playerctl({QStringLiteral("metadata"), QStringLiteral("title")});
    QVERIFY(!first.isEmpty());
    for (const char *name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"})
        QCOMPARE(property(name), QVariant(true));

    // Ten seconds on, from wherever it was.
    const double before = playerctl({QStringLiteral("position")}).toDouble();
    playerctl({QStringLiteral("position"), QStringLiteral("10+")});
    QTRY_VERIFY(playerctl({QStringLiteral("position")}).toDouble() >= before + 9.99);
    QVERIFY(playerctl({QStringLiteral("position")}).toDouble() < before + 13);

    // Stop: paused at the start of the same track.
    playerctl({QStringLiteral("stop")});
    QTRY_COMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
    QCOMPARE(playerctl({QStringLiteral("position")}).toDouble(), 0.0);
    QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), first);

    // Past the end of the track: the next one plays.
    playerctl({QStringLiteral("position"), QStringLiteral("100+")});
    QTRY_VERIFY_WITH_TIMEOUT(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}) != first, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"), 30000);

    // The volume shown is the player's, and setting it sets the player's.
    playerctl({QStringLiteral("volume"), QStringLiteral("0.4")});
    QTRY_COMPARE(app.storedSettings().value(QStringLiteral("volume")).toDouble(), 0.4);
    QCOMPARE(playerctl({QStringLiteral("volume")}).toDouble(), 0.4);
}

void MediaControlsInTheAppTest::musicKitPreviewsShowOnTheDesktop_data()
{
    QTest::addColumn<QString>("provider");
    QTest::newRow("Apple Music") << "apple_music";
    // The Spotify application cannot be reached: its songs play through their Apple Music match.
    QTest::newRow("Spotify through Apple Music") << "spotify";
}

void MediaControlsInTheAppTest::musicKitPreviewsShowOnTheDesktop()
{
    QFETCH(QString, provider);
    standin().setSettings(QJsonObject{{"newDeviceProviders", QJsonArray{provider}}});
    if (provider == QLatin1String("spotify"))
        standin().fault(QStringLiteral("backend"), "GET", "/api/playback/spotify-token", 503);
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));
    m_bus = app.busAddress(10000);
    QVERIFY(!m_bus.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"), 10000);

    // The first liked song, whose preview (30 s) is far shorter than the song.
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"), 30000);
    const auto metadata = [this](const char *key) {
        return playerctl({QStringLiteral("metadata"), QLatin1String(key)});
    };
    const QString first = metadata("xesam:title");
    QVERIFY(!first.isEmpty());
    QVERIFY(!metadata("xesam:artist").isEmpty());
    QVERIFY(!metadata("xesam:album").isEmpty());
    // The length that plays: the preview's, once the player knows it.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(metadata("mpris:length").toLongLong() - 30000000) < 1000000, 30000);
    // The cover, from the web, once fetched.
    QTRY_VERIFY_WITH_TIMEOUT(metadata("mpris:artUrl").startsWith(QLatin1String("http://127.0.0.1:")), 30000);
    for (const char *name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"})
        QCOMPARE(property(name), QVariant(true));

    // The position moves on with the sound.
    const double started = playerctl({QStringLiteral("position")}).toDouble();
    // (On two loaded cores the preview can take a while to start sounding after it reads as playing.)
    QTRY_VERIFY_WITH_TIMEOUT(playerctl({QStringLiteral("position")}).toDouble() > started + 1, 30000);

    // Paused, and the preview with it: were it still sounding, the player would find it playing
    // and say so within two seconds, and the position would move.
    playerctl({QStringLiteral("pause")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"), 10000);
    const QString pausedAt = playerctl({QStringLiteral("position")});
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 3000) {
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
        QCOMPARE(playerctl({QStringLiteral("position")}), pausedAt);
        QTest::qWait(200);
    }

    // Seeks move the preview, within its length.
    playerctl({QStringLiteral("position"), QStringLiteral("20")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("position")}).toDouble(), 20.0, 10000);

    // Play again, then on to the next song, which plays.
    playerctl({QStringLiteral("play")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"), 10000);
    playerctl({QStringLiteral("next")});
    QTRY_VERIFY_WITH_TIMEOUT(metadata("xesam:title") != first, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(metadata("mpris:length").toLongLong() - 30000000) < 1000000, 10000);

    // Stop: paused at the start of that song.
    playerctl({QStringLiteral("stop")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"), 10000);
    QTRY_COMPARE(playerctl({QStringLiteral("position")}).toDouble(), 0.0);
}

QTEST_MAIN(MediaControlsInTheAppTest)
#include "tst_MediaControlsInTheApp.moc"
