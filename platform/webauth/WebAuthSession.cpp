#include "webauth/WebAuthSession.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtWebEngineCore/QWebEngineNavigationRequest>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

#include <qcoro/qcorosignal.h>

#include <functional>

// Receives the requests that reach the callback scheme. A redirect from the authorisation page to
// the callback does not always surface as a navigation request, but it always lands here.
class WebAuthSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    explicit WebAuthSchemeHandler(std::function<void(const QUrl &)> reached, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_reached(std::move(reached))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        m_reached(url);
    }

private:
    std::function<void(const QUrl &)> m_reached;
};

namespace {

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
    }
}
)";

} // namespace

void WebAuthSession::registerScheme(const QByteArray &scheme)
{
    if (QWebEngineUrlScheme::schemeByName(scheme).name() == scheme)
        return;
    QWebEngineUrlScheme entry(scheme);
    // Host syntax: "pova://linked?..." keeps "linked" as the host, like QUrl reads it.
    entry.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    entry.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    QWebEngineUrlScheme::registerScheme(entry);
}

WebAuthSession::WebAuthSession(const QUrl &url, const QString &callbackScheme, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_scheme(callbackScheme.toLower())
{
}

WebAuthSession::~WebAuthSession()
{
    if (m_window) {
        m_window->hide();
        delete m_window.data();
    }
    // The profile outlives its pages: destroy the window first, then the engine and profile.
    delete m_engine;
}

bool WebAuthSession::start()
{
    if (m_engine)
        return false;
    m_engine = new QQmlEngine;
    m_profile = new QQuickWebEngineProfile(m_engine);
    m_profile->setOffTheRecord(true);
    m_handler = new WebAuthSchemeHandler([this](const QUrl &url) { complete(url); }, m_profile);
    m_profile->installUrlSchemeHandler(m_scheme.toUtf8(), m_handler);

    QQmlComponent component(m_engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/webauth/WebAuthWindow.qml")));
    QObject *root = component.create();
    m_window = qobject_cast<QQuickWindow *>(root);
    if (!m_window) {
        delete root;
        return false;
    }
    QObject *view = m_window->findChild<QObject *>(QStringLiteral("webAuthView"));
    if (!view) {
        delete m_window.data();
        return false;
    }
    view->setProperty("profile", QVariant::fromValue(m_profile));
    connect(view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
            SLOT(onNavigationRequested(QWebEngineNavigationRequest *)));
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            fail(WebAuthError::Cancelled);
    });

    m_window->setTitle(m_title);
    if (QWindow *owner = QGuiApplication::focusWindow())
        m_window->setTransientParent(owner);
    view->setProperty("url", m_url);
    m_window->show();
    m_window->requestActivate();
    return true;
}

void WebAuthSession::cancel()
{
    fail(WebAuthError::Cancelled);
}

bool WebAuthSession::isCallback(const QUrl &url) const
{
    return url.scheme().compare(m_scheme, Qt::CaseInsensitive) == 0;
}

void WebAuthSession::onNavigationRequested(QWebEngineNavigationRequest *request)
{
    if (!request || !isCallback(request->url()))
        return;
    request->reject();
    complete(request->url());
}

void WebAuthSession::complete(const QUrl &url)
{
    if (m_finished || !isCallback(url))
        return;
    m_finished = true;
    m_callback = url;
    closeWindow();
    // Report from the event loop: this may run inside a web engine callback, and the receiver
    // may delete us.
    QTimer::singleShot(0, this, &WebAuthSession::finished);
}

void WebAuthSession::fail(WebAuthError::Reason reason)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = reason;
    closeWindow();
    QTimer::singleShot(0, this, &WebAuthSession::finished);
}

void WebAuthSession::closeWindow()
{
    if (!m_window)
        return;
    QQuickWindow *window = m_window;
    m_window.clear();
    window->disconnect(this);
    window->hide();
    window->deleteLater();
}

QCoro::Task<QUrl> WebAuthSession::authenticate(QUrl url, QString callbackScheme, QString title)
{
    auto *session = new WebAuthSession(url, callbackScheme);
    session->setTitle(title);
    if (!session->start()) {
        session->deleteLater();
        throw WebAuthError(WebAuthError::Failed);
    }
    QPointer<WebAuthSession> guard(session);
    co_await qCoro(session, &WebAuthSession::finished);
    if (!guard)
        throw WebAuthError(WebAuthError::Failed);
    const bool ok = session->callbackUrl().isValid();
    const QUrl callback = session->callbackUrl();
    const WebAuthError::Reason reason = session->failure();
    session->deleteLater();
    if (!ok)
        throw WebAuthError(reason);
    co_return callback;
}
