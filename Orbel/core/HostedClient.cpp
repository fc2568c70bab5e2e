/*
 * Holds one sign-in session with a hosted auth service and carries its changes to storage and to
 * listeners. session() loads the stored session on first use and trades the refresh token when
 * expiry is near; setSession() and signOut() replace or drop it, and announce() passes changes to
 * the streams and the authChanged signal. setSession() and forgetSession() raise m_generation, so
 * work that was suspended meanwhile can tell that its result is stale. The client can be destroyed
 * during a co_await, which is why a QPointer is tested before members are used again.
 */
#include "core/HostedClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include "core/Config.h"
#include "core/Json.h"
#include "core/KeychainError.h"
#include "core/KeychainStorage.h"
#include "core/Network.h"

using namespace std::chrono_literals;

namespace {

constexpr auto authTimeout = 60s;

// The "exp" claim of a JWT, without checking its signature (the service does that).
std::optional<qint64> tokenExpiry(const QString &jwt)
{
    const QStringList parts = jwt.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return std::nullopt;
    // Text that isn't a JSON object gives an empty object here, so a garbled payload and a missing
    // claim both end in the nullopt below.
    const QJsonValue exp = QJsonDocument::fromJson(*decoded).object().value(QStringLiteral("exp"));
    if (!exp.isDouble())
        return std::nullopt;
    return qint64(exp.toDouble());
}

} // namespace

// Takes the first non-empty text among the keys, in the order listed: {"msg":"","error":"denied"}
// gives "denied". A body that isn't a JSON object falls through to the fixed text.
QString HostedClient::refusalText(const QByteArray &body, const QStringList &secrets)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    QString text;
    for (const char *key : {"error_description", "msg", "message", "error"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty()) {
            text = value.toString();
            break;
        }
    }
    if (text.isEmpty())
        text = QStringLiteral("request refused");
    // Secrets go out before the text is cut to 300 characters: cutting first could leave the front
    // half of a token, which the replacement would no longer match.
    for (const QString &secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("[redacted]"));
    return text.left(300);
}

namespace {

// Reads the answer to a refresh grant for both runRefresh() and setSession(), which turn a
// DecodeError into a HostedError. An absolute expires_at wins; without it the lifetime counts from
// `now`, so now 1000 and expires_in 3600 give 4600.
HostedSession sessionFromGrant(const QByteArray &body, qint64 now)
{
    const QJsonObject object = Json::parseObject(body);
    HostedSession session;
    session.accessToken = Json::requiredString(object, QStringLiteral("access_token"));
    session.refreshToken = Json::requiredString(object, QStringLiteral("refresh_token"));
    session.tokenType = Json::optionalString(object, QStringLiteral("token_type")).value_or(QStringLiteral("bearer"));
    if (auto expiresAt = Json::optionalInt64(object, QStringLiteral("expires_at")))
        session.expiresAt = *expiresAt;
    else
        session.expiresAt = now + Json::requiredInt64(object, QStringLiteral("expires_in"));
    session.userId = Json::requiredString(Json::requiredObject(object, QStringLiteral("user")), QStringLiteral("id"));
    return session;
}

// Clears itself when the client is destroyed, for example by its parent, so hostedClient() never
// returns a dangling reference.
QPointer<HostedClient> sharedClient;

} // namespace

// The outcome of one refresh, shared by runRefresh() and the callers waiting in refresh(). The
// waiters hold their own reference, because m_refresh is reset before they read the result.
struct HostedClient::Refresh
{
    bool done = false;
    std::optional<HostedSession> session;
    std::exception_ptr error;
};

// ---- AuthChangeStream --------------------------------------------------------------------------

AuthChangeStream::AuthChangeStream(HostedClient *client) : m_client(client) {}

void AuthChangeStream::push(const AuthChange &change)
{
    m_pending.enqueue(change);
    emit queued();
}

// Gives the next change, waiting if need be, or nullopt once the client is gone. The end is tested
// only when nothing can be handed out, so changes queued behind a delivered initial session still
// come out after the client ends.
QCoro::Task<std::optional<AuthChange>> AuthChangeStream::next()
{
    QPointer<AuthChangeStream> self(this);
    // The initial session comes first, even when other changes were queued while it was loading.
    while (!m_initialDone || m_pending.isEmpty()) {
        if (m_ended || !m_client)
            co_return std::nullopt;
        // The signal is only a hint to look again: push() also emits it before the initial session
        // is in, and the loop then goes back to waiting.
        co_await qCoro(this, &AuthChangeStream::queued);
        if (!self)
            co_return std::nullopt;
    }
    co_return m_pending.dequeue();
}

// ---- HostedClient ------------------------------------------------------------------------------

HostedClient::HostedClient(QUrl projectURL, QString apiKey,
                           std::shared_ptr<HostedSessionStorage> storage, QObject *parent)
    : QObject(parent), m_projectURL(std::move(projectURL)), m_apiKey(std::move(apiKey)),
      m_storage(std::move(storage))
{
    // GoTrue clients name the stored session after the project's reference (the host's first label).
    m_storageKey = QStringLiteral("sb-%1-auth-token").arg(m_projectURL.host().section(QLatin1Char('.'), 0, 0));
}

// Streams belong to their callers and can outlive the client. The flag is set before the signal so
// that a reader woken in next() finds it and finishes instead of waiting for a client that no
// longer exists.
HostedClient::~HostedClient()
{
    for (const auto &stream : std::as_const(m_streams)) {
        if (stream) {
            stream->m_ended = true;
            emit stream->queued();
        }
    }
}

// Whole seconds since the epoch, the same unit as expiresAt and the token's "exp" claim; m_now,
// when set, replaces the system clock.
qint64 HostedClient::now() const
{
    return m_now ? m_now() : QDateTime::currentSecsSinceEpoch();
}

// `path` must start with a slash, so slashes ending the project's path are dropped first: "/base/"
// and "/auth/v1/user" give "/base/auth/v1/user". The query replaces whatever the project URL
// carried.
QUrl HostedClient::endpoint(const QString &path, const QUrlQuery &query) const
{
    QUrl url = m_projectURL;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(query);
    return url;
}

// The apikey header is sent in both cases; without a user's token, as in the refresh grant, the
// key also serves as the bearer.
QNetworkRequest HostedClient::authRequest(const QString &path, const QUrlQuery &query,
                                          const QString &bearer) const
{
    QNetworkRequest request(endpoint(path, query));
    request.setRawHeader("apikey", m_apiKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + (bearer.isEmpty() ? m_apiKey : bearer).toUtf8());
    return request;
}

QNetworkRequest HostedClient::refreshGrantRequest() const
{
    QNetworkRequest request = authRequest(QStringLiteral("/auth/v1/token"),
                                          QUrlQuery{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

QByteArray HostedClient::refreshGrantBody(const QString &refreshToken)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), refreshToken}}).toJson(QJsonDocument::Compact);
}

// Reads storage until one read succeeds, then answers from memory. If retrieve() throws, m_loaded
// stays false and the next call tries again; when two callers read at once, the first to finish
// decides and the other's bytes are ignored.
QCoro::Task<std::optional<HostedSession>> HostedClient::currentSession()
{
    if (!m_loaded) {
        QPointer<HostedClient> self(this);
        const quint64 generation = m_generation;
        const std::optional<QByteArray> stored = co_await m_storage->retrieve(m_storageKey);
        if (!self)
            co_return std::nullopt;
        // A session set or forgotten meanwhile is newer than what storage held.
        if (!m_loaded && generation == m_generation) {
            m_loaded = true;
            if (stored) {
                try {
                    m_session = HostedSession::fromJson(Json::parseObject(*stored));
                } catch (const DecodeError &) {
                    m_session.reset();   // unreadable: as if nothing were stored
                }
            }
        }
    }
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    co_return std::optional<HostedSession>(m_session);
}

// Returns a session that stays valid beyond refreshMargin, refreshing it first if necessary.
// Having none is reported as sessionMissing, whereas errors from storage or from the refresh reach
// the caller unchanged.
QCoro::Task<HostedSession> HostedClient::session()
{
    QPointer<HostedClient> self(this);
    const std::optional<HostedSession> current = co_await currentSession();
    if (!self || !current)
        throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("no session"));
    if (!current->expiresWithin(refreshMargin, now()))
        co_return *current;
    co_return co_await refresh(current->refreshToken);
}

QCoro::Task<HostedSession> HostedClient::refresh(QString refreshToken)
{
    QPointer<HostedClient> self(this);
    // Whoever asks while a refresh runs waits for that one: a refresh token is spent once.
    std::shared_ptr<Refresh> state = m_refresh;
    if (!state) {
        state = std::make_shared<Refresh>();
        // Must be set before runRefresh() starts: that coroutine runs on this stack until it first
        // suspends and clears m_refresh when it ends. Set afterwards, an already finished state
        // would stay here and answer later callers.
        m_refresh = state;
        runRefresh(refreshToken, state);   // starts at once; wakes the waiters when it ends
    }
    // Testing the flag before waiting covers a refresh that has already ended, whose signal would
    // otherwise be missed.
    while (!state->done) {
        co_await qCoro(this, &HostedClient::refreshEnded);
        if (!self)
            throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("no session"));
    }
    if (state->error)
        std::rethrow_exception(state->error);
    co_return HostedSession(*state->session);   // a copy: every waiter gets the same session
}

// Does the exchange for refresh(). Nobody awaits this task, so failures are stored in `state` and
// rethrown to the waiters there.
QCoro::Task<> HostedClient::runRefresh(QString refreshToken, std::shared_ptr<Refresh> state)
{
    QPointer<HostedClient> self(this);
    const quint64 generation = m_generation;
    try {
        const Network::Reply reply =
            co_await Network::send(refreshGrantRequest(), "POST", refreshGrantBody(refreshToken), authTimeout);
        if (!self)
            co_return;
        if (reply.status < 200 || reply.status > 299) {
            const QString text = refusalText(reply.body, {refreshToken});
            // A 4xx answer ends the session, so a 400 signs out; a 503 or a network failure throws
            // the http kind below and leaves the session in place for a later attempt.
            if (reply.isHttp && reply.status >= 400 && reply.status < 500) {
                // The service no longer knows this session: it is over on this device too, even
                // when the keychain will not let go of it (the next launch meets the same refusal).
                if (generation == m_generation) {
                    // Remembers a keychain failure instead of letting it escape, since signedOut
                    // must still be announced. forgetSession() has already cleared the session in
                    // memory by the time its removal can fail.
                    std::optional<qint32> kept;
                    try {
                        co_await forgetSession();
                    } catch (const KeychainError &failure) {
                        kept = failure.status;
                    } catch (...) {
                        kept = KeychainError::otherError;
                    }
                    if (!self)
                        co_return;
                    announce({AuthChangeEvent::signedOut, std::nullopt});
                    if (kept)
                        qWarning("hosted session: refused by the service, but the keychain kept it (status %d)", *kept);
                }
                throw HostedError(HostedError::Kind::sessionMissing, reply.status, text);
            }
            throw HostedError(HostedError::Kind::http, reply.status, text);
        }
        HostedSession fresh;
        try {
            fresh = sessionFromGrant(reply.body, now());
        } catch (const DecodeError &) {
            throw HostedError(HostedError::Kind::decode, reply.status, QStringLiteral("unreadable session"));
        }
        // Tested before storing, so that a refresh overtaken by a sign-out or a new session
        // doesn't write its outdated tokens over theirs.
        if (generation != m_generation)
            throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("session replaced"));
        // The old refresh token is spent: keep the new one before anything uses the new access token.
        co_await m_storage->store(m_storageKey, QJsonDocument(fresh.toJson()).toJson(QJsonDocument::Compact));
        if (!self)
            co_return;
        // Tested again because storing suspends too; a session replaced during that wait must not
        // be put back in memory.
        if (generation != m_generation)
            throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("session replaced"));
        // Memory is updated before the announcement, so a listener that calls session() from its
        // handler gets the fresh tokens.
        m_session = fresh;
        m_loaded = true;
        state->session = fresh;
        announce({AuthChangeEvent::tokenRefreshed, fresh});
    } catch (...) {
        state->error = std::current_exception();
    }
    if (!self)
        co_return;
    // The order matters: `done` is set first so that woken waiters leave their loop, and m_refresh
    // is cleared before the signal so that a request made in response starts a new refresh rather
    // than joining this one.
    state->done = true;
    if (m_refresh == state)
        m_refresh.reset();
    emit refreshEnded();
}

// Adopts a token pair obtained elsewhere, after the service has accepted it. Until that answer is
// in and readable nothing is changed, so a refusal leaves the previous session in use.
QCoro::Task<HostedSession> HostedClient::setSession(QString accessToken, QString refreshToken)
{
    QPointer<HostedClient> self(this);
    const std::optional<qint64> expiry = tokenExpiry(accessToken);
    if (!expiry)
        throw HostedError(HostedError::Kind::decode, 0, QStringLiteral("the access token is not a JWT"));

    // A token still valid is checked with the user it names; an expired one is traded, with the
    // refresh token, for a new pair right away.
    const bool expired = *expiry <= now();
    // Sends one of the two requests, never both. A token whose expiry equals the present second
    // counts as expired and takes the refresh grant.
    QCoro::Task<Network::Reply> sent =
        expired ? Network::send(refreshGrantRequest(), "POST", refreshGrantBody(refreshToken), authTimeout)
                : Network::send(authRequest(QStringLiteral("/auth/v1/user"), {}, accessToken), "GET", {}, authTimeout);
    const Network::Reply reply = co_await std::move(sent);
    if (!self)
        throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("client gone"));
    if (reply.status < 200 || reply.status > 299)
        throw HostedError(HostedError::Kind::http, reply.status, refusalText(reply.body, {accessToken, refreshToken}));

    HostedSession fresh;
    try {
        if (expired) {
            fresh = sessionFromGrant(reply.body, now());
        } else {
            // This answer carries no tokens to adopt: the user's id comes from the service, while
            // the tokens are the caller's and the expiry is the one read from the JWT.
            fresh.userId = Json::requiredString(Json::parseObject(reply.body), QStringLiteral("id"));
            fresh.accessToken = accessToken;
            fresh.refreshToken = refreshToken;
            fresh.expiresAt = *expiry;
        }
    } catch (const DecodeError &) {
        throw HostedError(HostedError::Kind::decode, reply.status,
                          expired ? QStringLiteral("unreadable session") : QStringLiteral("unreadable user"));
    }

    ++m_generation;   // whatever was loading or refreshing belongs to the old session
    const quint64 generation = m_generation;
    // If storing throws, the error reaches the caller before m_session changes and no signedIn is
    // announced.
    co_await m_storage->store(m_storageKey, QJsonDocument(fresh.toJson()).toJson(QJsonDocument::Compact));
    if (!self)
        throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("client gone"));
    // Another setSession() or a sign-out during the store has raised the counter again; the later
    // one then keeps its place in memory.
    if (generation == m_generation) {
        m_session = fresh;
        m_loaded = true;
    }
    announce({AuthChangeEvent::signedIn, fresh});
    co_return fresh;
}

// Tells the service first, while the access token is still at hand, then forgets locally and
// announces signedOut. An error is held back until the end, so listeners hear of the sign-out even
// when the caller gets an exception. With no session, the request is skipped but the rest still
// runs.
QCoro::Task<> HostedClient::signOut()
{
    QPointer<HostedClient> self(this);
    std::exception_ptr failure;
    try {
        const std::optional<HostedSession> current = co_await currentSession();
        if (current && self) {
            const QNetworkRequest request = authRequest(
                QStringLiteral("/auth/v1/logout"), QUrlQuery{{QStringLiteral("scope"), QStringLiteral("local")}},
                current->accessToken);
            const Network::Reply reply = co_await Network::send(request, "POST", {}, authTimeout);
            // 401, 403 and 404: the service has already forgotten the session; that is the goal.
            const bool gone = reply.status == 401 || reply.status == 403 || reply.status == 404;
            if ((reply.status < 200 || reply.status > 299) && !gone)
                throw HostedError(HostedError::Kind::http, reply.status,
                                  refusalText(reply.body, {current->accessToken, current->refreshToken}));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Forgotten here whatever the service said.
    try {
        co_await forgetSession();
    } catch (...) {
        // The first error wins: if logout answers 500 and the removal fails as well, the caller
        // sees the 500.
        if (!failure)
            failure = std::current_exception();
    }
    if (!self)
        co_return;
    announce({AuthChangeEvent::signedOut, std::nullopt});
    if (failure)
        std::rethrow_exception(failure);
}

// Changes memory before the first suspension, so the session is gone even if the removal throws.
// m_loaded becomes true, not false, or currentSession() would read the old session back from
// storage.
QCoro::Task<> HostedClient::forgetSession()
{
    ++m_generation;
    m_session.reset();
    m_loaded = true;
    co_await m_storage->remove(m_storageKey);
}

std::shared_ptr<AuthChangeStream> HostedClient::authChanges()
{
    std::shared_ptr<AuthChangeStream> stream(new AuthChangeStream(this));
    // Registered before the initial session is loaded, so changes during the load are queued
    // rather than lost. The list doesn't keep the stream alive; the caller's pointer does, along
    // with announceInitial() while it runs.
    m_streams.append(stream.get());
    announceInitial(stream);
    return stream;
}

QCoro::Task<> HostedClient::announceInitial(std::shared_ptr<AuthChangeStream> stream)
{
    QPointer<HostedClient> self(this);
    std::optional<HostedSession> initial;
    try {
        initial = co_await session();
    } catch (...) {
        initial.reset();   // nothing usable: the stream starts signed out
    }
    if (!self)
        co_return;
    // Put in front because session() may itself refresh and push tokenRefreshed to this stream
    // first; the reader then gets initialSession followed by tokenRefreshed, both with the new
    // tokens.
    stream->m_pending.prepend({AuthChangeEvent::initialSession, initial});
    stream->m_initialDone = true;
    emit stream->queued();
}

void HostedClient::announce(const AuthChange &change)
{
    // Streams their callers have released read as null here and must go before the loop
    // dereferences the entries.
    m_streams.removeAll(nullptr);
    for (const auto &stream : std::as_const(m_streams))
        stream->push(change);
    emit authChanged(change);
}

HostedQuery HostedClient::from(const QString &table)
{
    return HostedQuery(this, table);
}

// Creates the client on first use as a child of the application object, which destroys it. A
// missing or malformed URL or key in the build configuration stops the application here.
HostedClient &hostedClient()
{
    if (!sharedClient) {
        sharedClient = new HostedClient(Config::supabaseURL(), Config::supabaseKey(),
                                        std::make_shared<KeychainStorage>(), QCoreApplication::instance());
    }
    return *sharedClient;
}

// Destroys the current client, which ends its streams, and takes over the new one. Passing null
// makes the next hostedClient() call build the configured client again.
void setHostedClientForTesting(std::unique_ptr<HostedClient> client)
{
    delete sharedClient.data();
    sharedClient = client.release();
    if (sharedClient && !sharedClient->parent())
        sharedClient->setParent(QCoreApplication::instance());
}
