// The reference for the start-up benchmark: the least a Qt Quick program does to show a window
// with one line of text, built with the same Qt as Orbel and the same window size.

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 420
    height: 530
    visible: true
    title: "Bare window"
    Text { anchors.centerIn: parent; text: "Hello" }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
