// The desktop's media controls, seen from outside with playerctl on the
// private session bus: what Orbel shows, and the commands that drive the
// player.

#include "common/FakePlaybackEngine.h"
#include "common/Playerctl.h"
#include "common/Standin.h"

#include "core/Defaults.h"
#include "playback/MediaControls.h"
#include "playback/Player.h"
#include "playback/WidgetBridge.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
Standin *standin = nullptr;


// A player playing three Deezer previews, on the bus with its media controls.
struct Fixture {
    PlayerHarness h;
    QTemporaryDir dir;
    Player &player = h.create();
    Defaults store{dir.filePath(QStringLiteral("group.json"))};
    WidgetBridge bridge{&player, &store, h.defaults.get()};
    MediaControls controls{&player, &bridge};
    QList<Track> tracks = PlayerHarness::tracks(3, QStringLiteral("deezer"));

    // Covers from the web (the stand-in's artwork), unless the test gives others.
    bool start(int index = 1, std::optional<QString> cover = std::nullopt)
    {
        for (auto &track : tracks)
            track.cover = cover.value_or(standin->url(QStringLiteral("backend")).toString()
                                         + QStringLiteral("/media/art/") + track.id.section(u':', 1) + QStringLiteral(".png"));
        if (!controls.registerOnSessionBus())
            return false;
        player.setNowPlayingSink(&controls);
        QCoro::waitFor(player.play(QStringLiteral("album:m"), tracks, index, false));
        return player.isPlaying();
    }
};
} // namespace

class MprisTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void desktopSeesWhatPlays();
    void coverOnlyFromTheWeb_data();
    void coverOnlyFromTheWeb();
    void showsWhatPlaysInTheApplication_data();
    void showsWhatPlaysInTheApplication();
    void commandsDriveThePlayer_data();
    void commandsDriveThePlayer();
    void playAndPauseOnlyWhenNeeded();
};

void MprisTest::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QFAIL("the tests run on a private session bus");
    if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
        QSKIP("playerctl is not installed (scripts/setup installs it)");
    standin = new Standin;
    QVERIFY(standin->isRunning());
}

void MprisTest::cleanupTestCase()
{
    delete standin;
    standin = nullptr;
}

void MprisTest::desktopSeesWhatPlays()
{
    Fixture f;
    QVERIFY(f.start());
    QCOMPARE(f.controls.serviceName(), QStringLiteral("org.mpris.MediaPlayer2.orbel"));
    QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
    QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                        QStringLiteral("{{title}}|{{artist}}|{{album}}|{{mpris:length}}")}),
             QStringLiteral("Title deezer:t1|Artist|Album|200000000"));
    // The cover shows once it has been fetched.
    QTRY_VERIFY(f.controls.artworkURL().has_value());
    QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")}), *f.tracks[1].cover);

    f.player.seek(42.5);
    // Read live, so a moment may have passed.
    const double shown = playerctl({QStringLiteral("position")}).toDouble();
    QVERIFY2(shown >= 42.5 && shown < 43, qPrintable(QString::number(shown)));
}

// A cover from outside data that is not a web address is neither read nor handed to the desktop:
// a local file's path or one of the application's resources would reach it as the media cover.
void MprisTest::coverOnlyFromTheWeb_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<bool>("shown");
    QTemporaryDir *dir = new QTemporaryDir; // kept until the process ends
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir->filePath(QStringLiteral("cover.png"));
    image.save(path);
    QTest::newRow("web address") << standin->url(QStringLiteral("backend")).toString() + "/media/art/c1.png" << true;
    QTest::newRow("local file") << QUrl::fromLocalFile(path).toString() << false;
    QTest::newRow("application resource") << QStringLiteral("qrc:/hero/158.jpg") << false;
}

void MprisTest::coverOnlyFromTheWeb()
{
    QFETCH(QString, cover);
    QFETCH(bool, shown);
    QVERIFY(QFile::exists(QStringLiteral(":/hero/158.jpg")));
    Fixture f;
    QVERIFY(f.start(1, cover));
    if (shown) {
        QTRY_VERIFY(f.controls.artworkURL().has_value());
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")}), cover);
    } else {
        QTest::qWait(300);
        QVERIFY(!f.controls.artworkURL());
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")}), QString());
    }
    QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), f.tracks[1].title);
}

// What a service's own application plays, it tells the desktop itself; what sounds from Orbel
// (a preview, a Spotify song through its Apple Music match) Orbel shows, with the length that plays.
void MprisTest::showsWhatPlaysInTheApplication_data()
{
    QTest::addColumn<QString>("provider");
    // Whether the engine plays in the application only once it has started (the Spotify engine
    // finds out while it starts that the Spotify application cannot play).
    QTest::addColumn<bool>("turnsToTheApplication");
    QTest::addColumn<QString>("length"); // empty: nothing shown
    QTest::newRow("Spotify application") << "spotify" << false << QString();
    QTest::newRow("Apple Music preview") << "apple_music" << false << "30000000";
    QTest::newRow("Spotify song through its match") << "spotify" << true << "30000000";
}

void MprisTest::showsWhatPlaysInTheApplication()
{
    QFETCH(QString, provider);
    QFETCH(bool, turnsToTheApplication);
    QFETCH(QString, length);
    Fixture f;
    QVERIFY(f.controls.registerOnSessionBus());
    f.player.setNowPlayingSink(&f.controls);
    FakePlaybackEngine &engine = f.h.engineOf(provider);
    // A 30 s preview of a 200 s song.
    engine.playableLengthAnswer = 30.0;
    QCoro::waitFor(f.player.play(QStringLiteral("album:s"), PlayerHarness::tracks(2, provider), 0, false));
    QVERIFY(f.player.isPlaying());
    if (turnsToTheApplication) {
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        engine.playsInApplicationAnswer = true;
    }
    // The sound starts: the engine's position moves, and so does the player's clock.
    engine.isPlayingAnswer = true;
    for (int i = 0; i < 16 && f.player.position() <= 0; ++i) {
        engine.positionAnswer = 0.25 * i;
        f.h.clock.advance(0.25);
    }
    QVERIFY(f.player.position() > 0);
    if (length.isEmpty()) {
        QCOMPARE(f.controls.state(), MediaControls::State::unknown);
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), QString());
        return;
    }
    QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
    QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                        QStringLiteral("{{title}}|{{artist}}|{{album}}|{{mpris:length}}")}),
             QStringLiteral("Title %1:t0|Artist|Album|%2").arg(provider, length));
}

void MprisTest::commandsDriveThePlayer_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("PlayPause") << QStringList{"play-pause"};
    QTest::newRow("Next") << QStringList{"next"};
    QTest::newRow("Previous") << QStringList{"previous"};
    QTest::newRow("SetPosition") << QStringList{"position", "42.5"};
    QTest::newRow("Seek forward") << QStringList{"position", "10+"};
    QTest::newRow("Seek back") << QStringList{"position", "5-"};
    QTest::newRow("Seek back before the start") << QStringList{"position", "50-"};
    QTest::newRow("Seek past the end") << QStringList{"position", "300+"};
    QTest::newRow("Stop") << QStringList{"stop"};
}

void MprisTest::commandsDriveThePlayer()
{
    QFETCH(QStringList, command);
    Fixture f;
    QVERIFY(f.start());
    const QString name = command.first();
    const QString argument = command.value(1);
    if (name == QLatin1String("position") || name == QLatin1String("stop"))
        f.player.seek(42); // from 42 s of 200
    f.h.deezer->calls.clear();
    playerctl(command);
    if (name == QLatin1String("play-pause")) {
        QTRY_VERIFY(!f.player.isPlaying());
        QTRY_COMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
    } else if (name == QLatin1String("next")) {
        QTRY_COMPARE(f.player.current()->id, f.tracks[2].id);
        QTRY_VERIFY(f.h.deezer->calls.contains(QStringLiteral("play:t2@0")));
        QTRY_COMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}), f.tracks[2].title);
    } else if (name == QLatin1String("previous")) {
        QTRY_COMPARE(f.player.current()->id, f.tracks[0].id);
    } else if (name == QLatin1String("stop")) {
        // Paused at the start of the same track.
        QTRY_VERIFY(!f.player.isPlaying());
        QTRY_COMPARE(f.player.position(), 0.0);
        QCOMPARE(f.player.current()->id, f.tracks[1].id);
        QCOMPARE(f.h.deezer->calls, (QStringList{"pause", "seek:0"}));
        QTRY_COMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
        QCOMPARE(playerctl({QStringLiteral("position")}).toDouble(), 0.0);
    } else if (argument == QLatin1String("300+")) {
        // Past the end: the next track, as a skip.
        QTRY_COMPARE(f.player.current()->id, f.tracks[2].id);
        QTRY_VERIFY(f.h.deezer->calls.contains(QStringLiteral("play:t2@0")));
    } else {
        const QHash<QString, double> targets{{"42.5", 42.5}, {"10+", 52.0}, {"5-", 37.0}, {"50-", 0.0}};
        const double expected = targets.value(argument);
        QTRY_COMPARE(f.player.position(), expected);
        QTRY_VERIFY(f.h.deezer->calls.contains(QStringLiteral("seek:%1").arg(expected)));
        QCOMPARE(f.player.current()->id, f.tracks[1].id);
    }
}

void MprisTest::playAndPauseOnlyWhenNeeded()
{
    Fixture f;
    QVERIFY(f.start());
    playerctl({QStringLiteral("play")});
    QTRY_VERIFY_WITH_TIMEOUT(f.player.isPlaying(), 10000);
    playerctl({QStringLiteral("pause")});
    QTRY_VERIFY(!f.player.isPlaying());
    playerctl({QStringLiteral("pause")});
    QTest::qWait(100);
    QVERIFY(!f.player.isPlaying());
    playerctl({QStringLiteral("play")});
    QTRY_VERIFY(f.player.isPlaying());
}

QTEST_MAIN(MprisTest)
#include "tst_Mpris.moc"
