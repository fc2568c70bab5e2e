// The part of Orbel that links Qt WebEngine, loaded on first need (see WebEngineModule.h).

#include "RoomWebPage.h"
#include "webengine/WebEngineModule.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtWebEngineCore/QWebEngineNavigationRequest>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {

// Receives the requests that reach the callback scheme. A redirect from the authorisation page to
// the callback does not always surface as a navigation request, but it always lands here.
class CallbackSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    CallbackSchemeHandler(std::function<void(const QUrl &)> reached, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent), m_reached(std::move(reached))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        // Nothing is served at the callback address: the request is aborted and its URL is the
        // whole result. The URL is read first, so the job is not asked for it after it has ended.
        const QUrl url = job->requestUrl();
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        m_reached(url);
    }

private:
    std::function<void(const QUrl &)> m_reached;
};

// Hands the view's navigation requests (a signal of a private Qt type) to a function.
class NavigationRelay : public QObject
{
    Q_OBJECT
public:
    std::function<void(QWebEngineNavigationRequest *)> onNavigation;
public slots:
    // Runs directly inside the view's signal, as both live on one thread, so the function can
    // still reject the request.
    void navigationRequested(QWebEngineNavigationRequest *request)
    {
        if (onNavigation)
            onNavigation(request);
    }
};

// open() finds the two views by objectName, because a QML id cannot be looked up from C++, and
// fails if either is absent. It also gives them their profile and the first address.
const char *const windowQml = R"(
import QtQuick
import QtQuick.Window
import QtWebEngine

Window {
    width: 520
    height: 720
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    property alias view: view
    WebEngineView {
        id: view
        objectName: "webAuthView"
        anchors.fill: parent
        // A sign-in that opens its own window (window.open) gets it over the page, in the same
        // profile, and keeps it as the opener's popup until that window closes itself.
        onNewWindowRequested: function (request) {
            popup.visible = true
            request.openIn(popup)
        }
    }
    WebEngineView {
        id: popup
        objectName: "webAuthPopup"
        anchors.fill: parent
        visible: false
        onWindowCloseRequested: {
            visible = false
            url = "about:blank"
        }
    }
}
)";

// One sign-in window with a QML engine and profile of its own, so two sign-ins share no cookies.
// The callback can be reported by two routes, a rejected navigation and the scheme handler, so the
// receiver of reachedCallback must accept being called more than once.
class AuthWindow : public WebAuthWindow
{
public:
    AuthWindow(QString callbackScheme, WebEngineModule::AuthHooks hooks)
        : m_scheme(std::move(callbackScheme)), m_hooks(std::move(hooks))
    {
    }

    ~AuthWindow() override
    {
        if (m_window) {
            m_window->hide();
            delete m_window.data();
        }
        // The profile outlives its pages: the window goes first, then the engine and its profile.
        delete m_engine;
    }

    // On false the engine and profile already made stay in m_engine, and the destructor frees
    // them.
    bool open(const QUrl &url, const QString &html, const QString &title)
    {
        m_engine = new QQmlEngine;
        // The engine owns the profile and the profile owns the handler, so deleting the engine
        // frees all three.
        auto *profile = new QQuickWebEngineProfile(m_engine);
        profile->setOffTheRecord(true);
        auto *handler = new CallbackSchemeHandler([this](const QUrl &reached) { m_hooks.reachedCallback(reached); },
                                                  profile);
        profile->installUrlSchemeHandler(m_scheme.toUtf8(), handler);

        QQmlComponent component(m_engine);
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/webauth/WebAuthWindow.qml")));
        QObject *root = component.create();
        m_window = qobject_cast<QQuickWindow *>(root);
        // create() gives null on a QML error, and the cast gives null for a root that is not a
        // window. Deleting root covers both cases.
        if (!m_window) {
            delete root;
            return false;
        }
        QObject *view = m_window->findChild<QObject *>(QStringLiteral("webAuthView"));
        QObject *popup = m_window->findChild<QObject *>(QStringLiteral("webAuthPopup"));
        if (!view || !popup) {
            delete m_window.data();
            return false;
        }
        // The popup gets the same profile and relay as the main view, so a callback reached there
        // counts too. The profile is set before the first page loads below, which keeps that page
        // off the record.
        for (QObject *each : {view, popup}) {
            each->setProperty("profile", QVariant::fromValue(profile));
            QObject::connect(each, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)),
                             &m_relay, SLOT(navigationRequested(QWebEngineNavigationRequest *)));
        }
        m_relay.onNavigation = [this](QWebEngineNavigationRequest *request) {
            if (!request || request->url().scheme().compare(m_scheme, Qt::CaseInsensitive) != 0)
                return;
            request->reject();
            m_hooks.reachedCallback(request->url());
        };
        // A window that hides without close() having been called was closed by the user, which
        // m_closing tells apart.
        QObject::connect(m_window, &QWindow::visibleChanged, &m_relay, [this](bool visible) {
            if (!visible && !m_closing)
                m_hooks.closed();
        });
        m_window->setTitle(title);
        // Asked before show(), while the focus is still on the window the sign-in was started
        // from.
        if (QWindow *owner = QGuiApplication::focusWindow())
            m_window->setTransientParent(owner);
        if (html.isEmpty())
            view->setProperty("url", url);
        else
            QMetaObject::invokeMethod(view, "loadHtml", Q_ARG(QString, html), Q_ARG(QUrl, url));
        m_window->show();
        m_window->requestActivate();
        return true;
    }

    QQuickWindow *window() const override { return m_window; }

    void close() override
    {
        if (!m_window)
            return;
        // The flag and the disconnect come before hide(), so that our own closing is not reported
        // as the user's. Clearing m_window makes a second call do nothing. The window is deleted
        // later because this may run inside a signal of one of its views.
        m_closing = true;
        QQuickWindow *window = m_window;
        m_window.clear();
        window->disconnect(&m_relay);
        window->hide();
        window->deleteLater();
    }

private:
    QString m_scheme;
    WebEngineModule::AuthHooks m_hooks;
    QQmlEngine *m_engine = nullptr;
    // Null until open() has made the window, and again after close().
    QPointer<QQuickWindow> m_window;
    bool m_closing = false;
    NavigationRelay m_relay;
};

class Module : public WebEngineModule
{
public:
    void registerSchemes(const QList<QByteArray> &schemes) override
    {
        for (const QByteArray &scheme : schemes) {
            // An unknown name gives back a scheme with an empty name, so equal names mean it is
            // already registered.
            if (QWebEngineUrlScheme::schemeByName(scheme).name() == scheme)
                continue;
            QWebEngineUrlScheme entry(scheme);
            // Host syntax: "pova://linked?..." keeps "linked" as the host, like QUrl reads it.
            entry.setSyntax(QWebEngineUrlScheme::Syntax::Host);
            // Host syntax leaves no place for a port, so there is no default one to give.
            entry.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
            QWebEngineUrlScheme::registerScheme(entry);
        }
    }

    std::unique_ptr<WebAuthWindow> openAuthWindow(const QUrl &url, const QString &html, const QString &callbackScheme,
                                                  const QString &title, AuthHooks hooks) override
    {
        // QUrl gives schemes in lower case, so "Pova" becomes "pova" before the handler is
        // installed under it.
        auto window = std::make_unique<AuthWindow>(callbackScheme.toLower(), std::move(hooks));
        if (!window->open(url, html, title))
            return nullptr;
        return window;
    }

    std::unique_ptr<RoomPage> openRoomPage(QQuickItem *container, QQmlWebChannel *channel,
                                           const QString &mainFrameScript, const QColor &background,
                                           RoomHooks hooks) override
    {
        return makeRoomPage(container, channel, mainFrameScript, background, std::move(hooks));
    }

    // The leading :: picks the free function; without it this method would call itself.
    int liveRoomProfiles() const override { return ::liveRoomProfiles(); }
};

} // namespace

// C linkage keeps the name plain, so that WebEngine::ensureReady() can resolve it by its string.
// The object is made on the first call and belongs to this library: callers get the same pointer
// each time and must not delete it.
extern "C" Q_DECL_EXPORT WebEngineModule *orbelWebEngineModule()
{
    static Module module;
    return &module;
}

#include "OrbelWebEngineModule.moc"
