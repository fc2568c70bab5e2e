#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

class WebAuthWindow;

// Why a web sign-in ended without a callback.
class WebAuthError : public std::runtime_error
{
public:
    enum Reason { Cancelled, Failed };
    explicit WebAuthError(Reason reason)
        : std::runtime_error(reason == Cancelled ? "web sign-in cancelled" : "web sign-in failed")
        , m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// An in-app browser window for a service's authorisation page. It owns a private, off-the-record
// profile (nothing of it reaches the disk) and ends as soon as the page navigates to the callback
// scheme: that URL is the result. Closing the window cancels it. The first one loads Qt WebEngine
// (WebEngine::ensureReady()).
class WebAuthSession : public QObject
{
    Q_OBJECT
public:
    // Registers a URL scheme with the web engine so that redirects and script navigations to it
    // reach us (WebEngine::registerScheme: it takes effect when the web engine loads). Call it in
    // main(). Calling it twice is harmless.
    static void registerScheme(const QByteArray &scheme);

    // Runs one sign-in window and gives back the callback URL. Throws WebAuthError when the user
    // closes the window or it cannot be shown. With `html`, the window shows that page as if it
    // came from `url` instead of loading `url`.
    static QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, QString title, QString html = {});

    WebAuthSession(const QUrl &url, const QString &callbackScheme, QObject *parent = nullptr);
    ~WebAuthSession() override;

    void setTitle(const QString &title) { m_title = title; }
    // A page of our own to show in place of loading the URL, which then gives it its origin.
    void setPage(const QString &html) { m_html = html; }

    // Shows the window and starts loading. False when the web engine or the window could not be
    // made; finished() is then not emitted.
    bool start();
    // Closes the window; the session ends as cancelled unless it had already ended.
    void cancel();

    bool isFinished() const { return m_finished; }
    // The callback URL once the session has completed; empty when it failed or still runs.
    QUrl callbackUrl() const { return m_callback; }
    WebAuthError::Reason failure() const { return m_failure; }
    // The sign-in window while it shows.
    QQuickWindow *window() const;

signals:
    // Emitted once, on completion or failure, always from the event loop (never inside start()).
    void finished();

private:
    bool isCallback(const QUrl &url) const;
    void complete(const QUrl &url);
    void fail(WebAuthError::Reason reason);
    void closeWindow();

    QUrl m_url;
    QString m_scheme;
    QString m_title;
    QString m_html;
    std::unique_ptr<WebAuthWindow> m_web;
    bool m_finished = false;
    QUrl m_callback;
    WebAuthError::Reason m_failure = WebAuthError::Failed;
};
