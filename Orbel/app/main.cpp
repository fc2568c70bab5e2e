#include "account/UrlForwarder.h"
#include "app/Automation.h"
#include "app/CachedNetworkFactory.h"
#include "app/OrbelApp.h"
#include "core/Network.h"
#include "design/Theme.h"
#include "webauth/WebAuthSession.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtQml/QQmlExtensionPlugin>

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqml.h>

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// Normal runs print nothing; only a fatal stop (a broken build configuration) says why.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        fflush(stderr);
    }
}

QCoro::Task<> run(OrbelApp *orbel, QQmlApplicationEngine *engine, QList<QUrl> urls, Automation *automation)
{
    co_await orbel->start();
    engine->load(QUrl(QStringLiteral("qrc:/Orbel/Main.qml")));
    if (engine->rootObjects().isEmpty()) {
        QCoreApplication::exit(1);
        co_return;
    }
    if (automation) {
        if (auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst()))
            automation->attach(window);
    }
    for (const QUrl &url : urls)
        orbel->handleUrl(url);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("ORBEL_DEBUG"))
        qInstallMessageHandler(quietMessages);

    // The link sign-in's web view must know the callback scheme, and WebEngine must share the GL
    // context, before the application object exists.
    WebAuthSession::registerScheme("pova");
    QtWebEngineQuick::initialize();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orbel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orbel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orbel"));

    // One instance receives link callbacks: a later launch given a callback URL hands it over.
    UrlForwarder forwarder;
    const QList<QUrl> urls = UrlForwarder::callbackUrls(QCoreApplication::arguments());
    if (!forwarder.claim() && !urls.isEmpty()) {
        for (const QUrl &url : urls)
            forwarder.forward(url);
        return 0;
    }

    Theme::registerFonts();
    Network::manager();   // the shared cache (64 MiB in memory, 512 MiB on disk) before any load

    OrbelApp orbel(nullptr);
    QObject::connect(&forwarder, &UrlForwarder::urlReceived, &orbel, &OrbelApp::handleUrl);

    std::unique_ptr<Automation> automation;
    if (Automation::enabled())
        automation = std::make_unique<Automation>(&orbel);

    // Invokables that answer a QCoro::QmlTask (the offline view's retry among them) need it.
    QCoro::Qml::registerTypes();

    CachedNetworkFactory networkFactory;
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&networkFactory);
    engine.addImportPath(QStringLiteral("qrc:/"));

    run(&orbel, &engine, urls, automation.get());
    return app.exec();
}
