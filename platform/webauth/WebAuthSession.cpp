/*
 * Turns the events of one sign-in window into a single result. start() opens the window with two
 * hooks: the callback URL goes to complete(), a closed window goes to fail(), as does cancel().
 * Whichever ends the session first sets m_finished, closes the window and queues finished(); later
 * calls change nothing. authenticate() wraps this in a coroutine that awaits the signal.
 */
#include "webauth/WebAuthSession.h"

#include "webengine/WebEngine.h"
#include "webengine/WebEngineModule.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

void WebAuthSession::registerScheme(const QByteArray &scheme)
{
    WebEngine::registerScheme(scheme);
}

WebAuthSession::WebAuthSession(const QUrl &url, const QString &callbackScheme, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_scheme(callbackScheme.toLower())
{
}

WebAuthSession::~WebAuthSession() = default;

QQuickWindow *WebAuthSession::window() const
{
    return m_web && !m_finished ? m_web->window() : nullptr;
}

bool WebAuthSession::start()
{
    // m_web is set by the first start that succeeds and is not reset, so a second call is refused.
    if (m_web || !WebEngine::ensureReady())
        return false;
    QPointer<WebAuthSession> self(this);
    WebEngineModule::AuthHooks hooks;
    hooks.reachedCallback = [self](const QUrl &url) {
        if (self)
            self->complete(url);
    };
    hooks.closed = [self] {
        if (self)
            self->fail(WebAuthError::Cancelled);
    };
    m_web = WebEngine::module()->openAuthWindow(m_url, m_html, m_scheme, m_title, std::move(hooks));
    return m_web != nullptr;
}

void WebAuthSession::cancel()
{
    fail(WebAuthError::Cancelled);
}

bool WebAuthSession::isCallback(const QUrl &url) const
{
    return url.scheme().compare(m_scheme, Qt::CaseInsensitive) == 0;
}

void WebAuthSession::complete(const QUrl &url)
{
    if (m_finished || !isCallback(url))
        return;
    // Set before the window closes: should closing it call the closed hook, fail() returns at once
    // and the result stays a success.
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
    if (m_web)
        m_web->close();
}

QCoro::Task<QUrl> WebAuthSession::authenticate(QUrl url, QString callbackScheme, QString title, QString html)
{
    auto *session = new WebAuthSession(url, callbackScheme);
    session->setTitle(title);
    session->setPage(html);
    if (!session->start()) {
        session->deleteLater();
        throw WebAuthError(WebAuthError::Failed);
    }
    QPointer<WebAuthSession> guard(session);
    // finished() is posted through a zero timer, so even a result that came inside start() is
    // still to be emitted when this wait begins.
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
