#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/HostedError.h"
#include "core/HostedQuery.h"
#include "core/HostedSession.h"
#include "core/HostedSessionStorage.h"

class HostedClient;

// One subscriber's view of the authentication changes: every change after the subscription is
// queued until taken, none is dropped. The first one is the initial session (restored from
// storage, or none).
class AuthChangeStream : public QObject
{
    Q_OBJECT
public:
    // The next change; none once the client is gone.
    QCoro::Task<std::optional<AuthChange>> next();
    bool hasPending() const { return !m_pending.isEmpty(); }

signals:
    void queued();

private:
    friend class HostedClient;
    explicit AuthChangeStream(HostedClient *client);
    void push(const AuthChange &change);
    QQueue<AuthChange> m_pending;
    QPointer<HostedClient> m_client;
    bool m_initialDone = false;
    bool m_ended = false;
};

// The hosted Supabase project: GoTrue authentication under "/auth/v1" and PostgREST tables under
// "/rest/v1", every request with the project's "apikey". The session is kept in `storage`, is
// refreshed when it is about to expire (one refresh at a time, whoever asks), and every change is
// announced to the streams of `authChanges`. Lives on the GUI thread.
class HostedClient : public QObject
{
    Q_OBJECT
public:
    HostedClient(QUrl projectURL, QString apiKey, std::shared_ptr<HostedSessionStorage> storage,
                 QObject *parent = nullptr);
    ~HostedClient() override;

    QUrl projectURL() const { return m_projectURL; }
    QString apiKey() const { return m_apiKey; }
    // The storage account of the session (GoTrue's "sb-<project>-auth-token").
    QString storageKey() const { return m_storageKey; }

    // The current session with an access token that has not expired, refreshed first when it is
    // about to. Throws HostedError(sessionMissing) when there is none; a refresh the service
    // refuses signs out and throws that too. TransportError and KeychainError pass unchanged.
    QCoro::Task<HostedSession> session();

    // Takes a session from an access token and a refresh token: the user is fetched (or the
    // session refreshed when the access token has already expired), the session stored, and a
    // signed-in change announced. Throws on any failure and then leaves the old session in place.
    QCoro::Task<HostedSession> setSession(QString accessToken, QString refreshToken);

    // Forgets the session on this device ("local" scope): tells the service, then removes it from
    // storage and announces a signed-out change even when the service could not be reached.
    QCoro::Task<> signOut();

    // A new subscription; its first change is the initial session.
    std::shared_ptr<AuthChangeStream> authChanges();

    // A table request.
    HostedQuery from(const QString &table);

    // The service's own explanation of a refusal, with every given secret blanked out
    // (at most 300 characters; a fixed text when the body has none).
    static QString refusalText(const QByteArray &body, const QStringList &secrets);

    // For tests: the clock in seconds since 1970 and how long before expiry a token is refreshed.
    void setClockForTesting(std::function<qint64()> now) { m_now = std::move(now); }
    static constexpr qint64 refreshMargin = 60;

signals:
    // Every change, as it is announced to the streams.
    void authChanged(const AuthChange &change);
    // Internal: the refresh in flight has ended.
    void refreshEnded();

private:
    friend class HostedQuery;
    friend class AuthChangeStream;
    struct Refresh;

    QCoro::Task<std::optional<HostedSession>> currentSession();
    QCoro::Task<HostedSession> refresh(QString refreshToken);
    QCoro::Task<> runRefresh(QString refreshToken, std::shared_ptr<Refresh> state);
    QCoro::Task<> announceInitial(std::shared_ptr<AuthChangeStream> stream);
    QCoro::Task<> forgetSession();
    QUrl endpoint(const QString &path, const QUrlQuery &query) const;
    QNetworkRequest authRequest(const QString &path, const QUrlQuery &query, const QString &bearer = {}) const;
    // The token grant that trades a refresh token for a new session.
    QNetworkRequest refreshGrantRequest() const;
    static QByteArray refreshGrantBody(const QString &refreshToken);
    void announce(const AuthChange &change);
    qint64 now() const;

    QUrl m_projectURL;
    QString m_apiKey;
    QString m_storageKey;
    std::shared_ptr<HostedSessionStorage> m_storage;
    std::function<qint64()> m_now;

    std::optional<HostedSession> m_session;
    bool m_loaded = false;                  // storage read once
    quint64 m_generation = 0;               // bumped whenever the session is replaced or forgotten
    std::shared_ptr<Refresh> m_refresh;     // the refresh in flight, if any
    QList<QPointer<AuthChangeStream>> m_streams;
};

// The one client of the process, made at first use from Config.supabaseURL, Config.supabaseKey and
// the keychain storage.
HostedClient &hostedClient();
// For tests: replace the shared client (null: the next use builds it again from Config).
void setHostedClientForTesting(std::unique_ptr<HostedClient> client);
