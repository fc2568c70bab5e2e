// orbel-widget-host: shows the now-playing widget on the desktop in a small frameless window. It
// runs the widget's timeline (each entry at its date, a new timeline after the last one or when
// the application sends its reload signal) and keeps each placed widget's size and background.
//
//   orbel-widget-host [--placement NAME] [--size small|medium|large]
#include "HostLanguage.h"
#include "NowPlayingWidget.h"
#include "Provider.h"
#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetPlacements.h"
#include "process/QuitSignals.h"
#include "rendering/FrameHover.h"
#include "rendering/RendererChoice.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrbelWidgetPlugin)

int main(int argc, char *argv[])
{
    // The same renderer rule as the application's (ORBEL_RENDERER overrides it).
    RendererChoice::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("orbel-widget-host"));
    QGuiApplication::setApplicationDisplayName(HostLanguage::translate(NowPlayingWidget::displayName()));
    QGuiApplication::setDesktopFileName(QStringLiteral("orbel-widget-host"));
    // A logout or `kill` ends the host through its own quit, as closing its window does.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, &QCoreApplication::quit);

    QCommandLineParser parser;
    parser.setApplicationDescription(HostLanguage::translate(NowPlayingWidget::description()));
    parser.addHelpOption();
    const QCommandLineOption placementOption(QStringLiteral("placement"),
                                             QStringLiteral("The placed widget whose settings to use."),
                                             QStringLiteral("name"), QStringLiteral("main"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("small, medium or large."),
                                        QStringLiteral("size"));
    parser.addOption(placementOption);
    parser.addOption(sizeOption);
    parser.process(app);

    const QString placement = parser.value(placementOption);
    WidgetPlacements placements;
    if (parser.isSet(sizeOption)) {
        const auto family = NowPlayingWidget::familyFromName(parser.value(sizeOption));
        if (!family) {
            qCritical("orbel-widget-host: the size is small, medium or large");
            return 2;
        }
        placements.setFamily(placement, *family);
    }

    auto *images = new WidgetImages;   // owned by the engine
    WidgetHost host(std::make_shared<Provider>(), placements, placement, images);
    QQmlApplicationEngine engine;
    RendererChoice::choose();   // before the first window; OpenGL has answered meanwhile
    engine.addImageProvider(QLatin1String(WidgetImages::providerId), images);
    engine.setInitialProperties({{QStringLiteral("host"), QVariant::fromValue(&host)}});
    engine.load(QUrl(QStringLiteral("qrc:/OrbelWidget/WidgetWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    FrameHover::install(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    host.listen();
    host.start();
    return app.exec();
}
