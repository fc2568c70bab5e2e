// The reference of the turntable CPU benchmark: a plain Qt player, one window with the title, a
// position bar and the elapsed time, playing one audio URL in a loop with Qt Multimedia, as the
// application does. With --hidden its window hides once playback has started.
// Usage: bench_reference_player <audio URL> [--hidden]

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return 2;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("audioUrl"), QUrl(arguments.at(1)));
    engine.rootContext()->setContextProperty(QStringLiteral("hideWhenPlaying"), arguments.contains(QStringLiteral("--hidden")));
    engine.loadData(R"(
import QtQuick
import QtMultimedia
Window {
    id: window
    width: 480
    height: 120
    visible: true
    title: "Reference player"
    MediaPlayer {
        id: player
        source: audioUrl
        loops: MediaPlayer.Infinite
        audioOutput: AudioOutput {}
        Component.onCompleted: play()
        onPlaybackStateChanged: if (playbackState === MediaPlayer.PlayingState && hideWhenPlaying) window.visible = false
    }
    Column {
        anchors.centerIn: parent
        spacing: 8
        Text { text: "Preview" }
        Rectangle {
            width: 400
            height: 4
            color: "#e4e4e7"
            Rectangle { width: 400 * player.position / Math.max(1, player.duration); height: 4; color: "#18181b" }
        }
        Text { text: Math.floor(player.position / 60000) + ":" + ("0" + Math.floor(player.position / 1000) % 60).slice(-2) }
    }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
