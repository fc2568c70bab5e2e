#include "account/UrlForwarder.h"
#include "app/Automation.h"
#include "app/CachedNetworkFactory.h"
#include "app/LargeAllocations.h"
#include "app/OrbelApp.h"
#include "design/Theme.h"
#include "process/InstanceLock.h"
#include "process/QuitSignals.h"
#include "rendering/FrameHover.h"
#include "rendering/RendererChoice.h"
#include "webauth/WebAuthSession.h"
#include "webengine/WebEngine.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqml.h>

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// Normal runs print nothing; only a fatal stop (a broken build configuration) says why. A run
// driven by tests also prints warnings (its views' script errors and binding loops among them):
// the tests read them.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const bool automated = Automation::enabled();
    if (type == QtFatalMsg || type == QtCriticalMsg || (type == QtWarningMsg && automated)) {
        fprintf(stderr, "%s\n", qPrintable(message));
        fflush(stderr);
    }
}

// Runs `then` once, on the GUI thread, after the window's first frame is on screen (or after a
// while, should the window never be exposed).
void afterFirstFrame(QQuickWindow *window, std::function<void()> then)
{
    auto done = std::make_shared<bool>(false);
    auto swapped = std::make_shared<QMetaObject::Connection>();
    auto once = [done, swapped, then = std::move(then)] {
        if (std::exchange(*done, true))
            return;
        QObject::disconnect(*swapped);
        then();
    };
    *swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, once, Qt::QueuedConnection);
    QTimer::singleShot(3000, window, once);
}

// A later launch of Orbel in this session: its URLs go to the running instance, which brings its
// window forward (with the launcher's token, `launcher`); this process shows nothing more and
// answers 0. An instance that does not answer (hung, stopped) is left alone: this launch says so
// and answers 1 rather than run beside it. Nothing when the running instance has ended meanwhile
// (it was quitting) and `becameInstance` then makes this launch the instance.
std::optional<int> handOver(UrlForwarder &forwarder, const QList<QUrl> &urls, const QVariantMap &launcher,
                            const std::function<bool()> &becameInstance)
{
    bool answered = true;
    for (const QUrl &url : urls)
        answered = answered && forwarder.forward(url);
    answered = answered && forwarder.activate(launcher);
    if (answered)
        return 0;
    if (becameInstance())
        return std::nullopt;
    fprintf(stderr, "Orbel is already running in this session but could not be reached (%s): it may be hung. "
                    "Quit it or end its process, then start Orbel again.\n",
            qPrintable(forwarder.lastError()));
    fflush(stderr);
    return 1;
}

// Shows the window in front of the others, as it was before it was minimised or hidden (a
// maximised or full-screen window stays so), and gives it the keyboard. Under Wayland the later
// launch's activation token is what lets a compositor that prevents focus stealing give it: Qt's
// Wayland plugin hands XDG_ACTIVATION_TOKEN to the compositor when the window is activated.
void bringForward(QQuickWindow *window, const QString &activationToken, Automation *automation)
{
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    if (automation)
        automation->noteActivation();
    window->requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

QCoro::Task<> launch(OrbelApp *orbel, QList<QUrl> urls)
{
    QPointer<OrbelApp> app(orbel);
    co_await orbel->start();
    if (!app)
        co_return;
    for (const QUrl &url : urls)
        app->handleUrl(url);
}

} // namespace

int main(int argc, char *argv[])
{
    mapLargeAllocationsApart();
    if (qEnvironmentVariableIsEmpty("ORBEL_DEBUG"))
        qInstallMessageHandler(quietMessages);
    // Under test the services' addresses may come from the test (see Automation::useTestServices).
    if (!Automation::useTestServices())
        return 2;

    // The renderer: an override applies now; otherwise OpenGL is asked, in a child process that
    // answers while the program sets itself up. Qt WebEngine itself loads only when a web view is
    // first needed; all it asks this early is, on the hardware path, OpenGL contexts shared with
    // it, and the sign-in's callback scheme, recorded for then.
    RendererChoice::prepareBeforeApplication();
    WebEngine::prepareBeforeApplication();
    WebAuthSession::registerScheme("pova");
    // What lets the window of the Orbel this launch hands over to take the focus; the platform
    // plugin would use it up for this process's own window.
    const QVariantMap launcher = UrlForwarder::launcherPlatformData();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orbel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orbel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orbel"));

    // A logout, `kill` or Ctrl+C ends Orbel through its own quit, as the menu's does: the player's
    // last save runs and the widget is left with the track paused.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, &QCoreApplication::quit);

    // One Orbel per session, where the session is its bus: two would both obey the widget and the
    // media keys, and each would write the settings and the player's state over the other's. The
    // lock, one per bus in the runtime folder, decides at once, at the cost of opening a file; the
    // bus, which carries the hand-over, comes after the first frame, and its name has the last
    // word (a launch whose runtime folder is not the running Orbel's finds no lock taken).
    // Without the lock (no runtime folder) the bus name decides, now.
    InstanceLock instance(InstanceLock::perSessionBus(QStringLiteral("orbel"), InstanceLock::sessionBusAddress()));
    UrlForwarder forwarder;
    const QList<QUrl> urls = UrlForwarder::callbackUrls(QCoreApplication::arguments());
    if (instance.state() == InstanceLock::State::heldElsewhere
        || (instance.state() == InstanceLock::State::unavailable && !forwarder.claim() && forwarder.hasBus())) {
        const auto lockTaken = [&instance] { return instance.retry() == InstanceLock::State::held; };
        if (const std::optional<int> status = handOver(forwarder, urls, launcher, lockTaken))
            return *status;
    }

    Theme::registerFonts();

    OrbelApp orbel(nullptr);
    QObject::connect(&forwarder, &UrlForwarder::urlReceived, &orbel, &OrbelApp::handleUrl);

    std::unique_ptr<Automation> automation;
    if (Automation::enabled())
        automation = std::make_unique<Automation>(&orbel);

    // Invokables that answer a QCoro::QmlTask (the offline view's retry among them) need it.
    QCoro::Qml::registerTypes();

    CachedNetworkFactory networkFactory;
    QQmlApplicationEngine engine;
    // Before the first window, as late as can be (OpenGL's answer comes from a child process
    // meanwhile): the software scene graph where OpenGL is a software rasteriser or absent.
    RendererChoice::choose();
    engine.setNetworkAccessManagerFactory(&networkFactory);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Orbel/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    FrameHover::install(window);
    if (automation)
        automation->attach(window);
    QObject::connect(&forwarder, &UrlForwarder::activationRequested, window,
                     [window, automation = automation.get()](const QString &activationToken) {
                         bringForward(window, activationToken, automation);
                     });

    // Once the main window is up, what start-up freed lies scattered through the C library's
    // pools; the window's own images have a second to arrive before it is handed back.
    auto mainShown = std::make_shared<QMetaObject::Connection>();
    *mainShown = QObject::connect(&orbel, &OrbelApp::viewShown, &orbel, [mainShown](const QString &view) {
        if (view != QLatin1String("main"))
            return;
        QObject::disconnect(*mainShown);
        QTimer::singleShot(1000, &returnFreedMemory);
    });

    // The first frame comes first. The keychain, the shared objects (and with them the bus, the
    // disk and the network) and the splash's video come after it.
    afterFirstFrame(window, [&orbel, &forwarder, urls, launcher, window] {
        orbel.setFirstFrameShown();
        // Another Orbel holds the name on this bus, though its lock was not seen: this launch
        // hands over as an early one does, and leaves before starting anything of its own.
        if (!forwarder.claim() && forwarder.hasBus()) {
            window->hide();
            if (const std::optional<int> status = handOver(forwarder, urls, launcher, [&forwarder] { return forwarder.claim(); })) {
                QCoreApplication::exit(*status);
                return;
            }
            window->show();
        }
        launch(&orbel, urls);
    });
    return app.exec();
}
