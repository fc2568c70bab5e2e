// The desktop's media controls of the real application, driven from outside with playerctl on the
// app's own session bus while a Deezer preview plays: what it says it can do, relative seeks (past
// the end: the next track), Stop, and the volume.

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
    QDBusConnection bus = QDBusConnection::connectToBus(m_bus, QStringLiteral("app-bus"));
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

QTEST_MAIN(MediaControlsInTheAppTest)
#include "tst_MediaControlsInTheApp.moc"
