/*
 * Keeps accounts, sign-in tokens, known devices and table rows in memory behind one mutex.
 * createUser() adds the account and its profile, startSession() issues an access and a refresh
 * token tied to one session id, caller() turns an access token back into a user, and refresh()
 * trades a refresh token for a new pair. Ending a session or deleting a user leaves access tokens
 * stored; caller() checks the revoked sessions and the users each time instead.
 */
#include "HostedStore.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>

namespace {

// The size must be a multiple of four, because the buffer is filled in 32-bit words and a
// remainder would stay uninitialised. 16 bytes give 22 characters and 32 give 43.
QString randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Access tokens look like the hosted service's JWTs (clients may read "sub" and "exp" from them)
// but carry a random signature: the store, not the signature, says whether one is valid.
QString jwtShaped(const QString &userId, const QString &sessionId, qint64 issuedAt, qint64 expiresAt)
{
    const QByteArray header = QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}).toJson(QJsonDocument::Compact);
    const QByteArray payload = QJsonDocument(QJsonObject{
        {"aud", "authenticated"}, {"exp", expiresAt}, {"iat", issuedAt}, {"sub", userId},
        {"role", "authenticated"}, {"session_id", sessionId}, {"aal", "aal1"},
    }).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(base64Url(header) + '.' + base64Url(payload) + '.') + randomText(32);
}

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

} // namespace

HostedStore::HostedStore() = default;

// The second entry of each table names the column that holds the user id, which deleteUser()
// matches on. In profiles it is "id" itself, as createUser() gives the profile the user's id.
const QList<HostedStore::Table> &HostedStore::tables()
{
    static const QList<Table> all{
        {"profiles", "id", {"id", "display_name", "preferred_provider", "created_at", "updated_at"}, {}, {"preferred_provider"}},
        // "auto_update": whether likes and new playlists made in the app are mirrored on the service.
        {"music_connections", "user_id",
         {"id", "user_id", "provider", "display_name", "last_synced_at", "sync_error", "auto_update", "created_at"},
         {"provider"}, {"provider"}, {{"auto_update", true}}},
        {"pinned_playlists", "user_id", {"id", "user_id", "source", "pinned_at"}, {"source"}, {}},
        {"library_items", "user_id",
         {"id", "user_id", "provider", "kind", "provider_item_id", "title", "subtitle", "album", "artwork_url",
          "track_count", "duration_ms", "position", "created_at"}, {}, {"provider"}},
    };
    return all;
}

const HostedStore::Table *HostedStore::table(const QString &name)
{
    for (const Table &table : tables())
        if (table.name == name)
            return &table;
    return nullptr;
}

// Fills in just what the row lacks: a music_connections row without auto_update gets true, one
// without sync_error gets null. A column already present stays, even when it holds null.
void HostedStore::Table::complete(QJsonObject &row) const
{
    for (const QString &column : columns)
        if (!row.contains(column))
            row.insert(column, defaults.contains(column) ? defaults.value(column) : QJsonValue());
}

QString HostedStore::timestamp(const QDateTime &time)
{
    // The database's own text form of a timestamptz: microseconds and a numeric offset.
    const QDateTime utc = time.toUTC();
    // Milliseconds are padded to microseconds, so .678 ends as .678000+00:00. The fixed offset is
    // right because the time was converted to UTC first.
    return utc.toString("yyyy-MM-ddTHH:mm:ss.zzz") + QStringLiteral("000+00:00");
}

QString HostedStore::createUser(const QString &displayName)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString created = timestamp();
    {
        // User and profile go in under one lock, so no other thread finds an account without its
        // profile.
        std::lock_guard lock(m_mutex);
        m_users.insert(id, QJsonObject{
            {"id", id}, {"aud", "authenticated"}, {"role", "authenticated"}, {"email", ""}, {"phone", ""},
            {"app_metadata", QJsonObject{{"provider", "device"}, {"providers", QJsonArray{"device"}}}},
            {"user_metadata", QJsonObject{}}, {"identities", QJsonArray{}}, {"is_anonymous", false},
            {"created_at", created}, {"updated_at", created},
        });
        // New accounts get their profile row, as the hosted project's sign-up trigger does.
        m_rows["profiles"].append(QJsonObject{
            {"id", id}, {"display_name", displayName.isEmpty() ? QJsonValue() : QJsonValue(displayName)},
            {"preferred_provider", QJsonValue()}, {"created_at", created}, {"updated_at", created},
        });
    }
    return id;
}

bool HostedStore::userExists(const QString &userId) const
{
    std::lock_guard lock(m_mutex);
    return m_users.contains(userId);
}

QJsonObject HostedStore::userJson(const QString &userId) const
{
    std::lock_guard lock(m_mutex);
    return m_users.value(userId);
}

// The user is not checked here; caller() and refresh() turn down tokens of an unknown one. A
// lifetime of 3600 starting at second 1000 gives an expiresAt of 4600.
HostedStore::Tokens HostedStore::startSession(const QString &userId, qint64 lifetimeSeconds)
{
    const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Tokens tokens;
    tokens.userId = userId;
    tokens.expiresIn = lifetimeSeconds;
    tokens.expiresAt = now() + lifetimeSeconds;
    tokens.accessToken = jwtShaped(userId, sessionId, now(), tokens.expiresAt);
    tokens.refreshToken = randomText(16);
    std::lock_guard lock(m_mutex);
    m_access.insert(tokens.accessToken, {userId, sessionId, tokens.expiresAt});
    m_refresh.insert(tokens.refreshToken, {userId, sessionId});
    return tokens;
}

std::optional<HostedStore::Tokens> HostedStore::refresh(const QString &refreshToken, qint64 lifetimeSeconds)
{
    std::lock_guard lock(m_mutex);
    // A refresh token is good for one use: the answer carries its successor.
    const auto it = m_refresh.find(refreshToken);
    if (it == m_refresh.end())
        return std::nullopt;
    // Copied before the erase, which invalidates the iterator. The token is used up even when its
    // user turns out to be gone.
    const RefreshToken used = it.value();
    m_refresh.erase(it);
    if (!m_users.contains(used.userId))
        return std::nullopt;
    Tokens tokens;
    tokens.userId = used.userId;
    tokens.expiresIn = lifetimeSeconds;
    tokens.expiresAt = now() + lifetimeSeconds;
    // The new pair stays in the old session, so ending that session reaches it too. The earlier
    // access token is left to run until its own expiry.
    tokens.accessToken = jwtShaped(used.userId, used.sessionId, now(), tokens.expiresAt);
    tokens.refreshToken = randomText(16);
    m_access.insert(tokens.accessToken, {used.userId, used.sessionId, tokens.expiresAt});
    m_refresh.insert(tokens.refreshToken, {used.userId, used.sessionId});
    return tokens;
}

std::optional<HostedStore::Caller> HostedStore::caller(const QString &accessToken) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_access.find(accessToken);
    // The test for a missing token must come first, since the others read through the iterator. A
    // token is already refused in the second that equals expiresAt.
    if (it == m_access.end() || it->expiresAt <= now() || m_revokedSessions.contains(it->sessionId)
        || !m_users.contains(it->userId))
        return std::nullopt;
    return Caller{it->userId, it->sessionId};
}

// Recording the session as revoked blocks all its access tokens in caller(). Refresh tokens are
// erased as well, because refresh() does not look at m_revokedSessions.
void HostedStore::endSession(const QString &sessionId)
{
    std::lock_guard lock(m_mutex);
    m_revokedSessions.insert(sessionId, sessionId);
    for (auto it = m_refresh.begin(); it != m_refresh.end();) {
        if (it->sessionId == sessionId)
            it = m_refresh.erase(it);
        else
            ++it;
    }
}

void HostedStore::endUserSessions(const QString &userId, const QString &keep)
{
    std::lock_guard lock(m_mutex);
    // The user's sessions are found through their access tokens. A session with several tokens
    // turns up more than once, and the repeated insert changes nothing.
    for (const AccessToken &token : std::as_const(m_access))
        if (token.userId == userId && token.sessionId != keep)
            m_revokedSessions.insert(token.sessionId, token.sessionId);
    for (auto it = m_refresh.begin(); it != m_refresh.end();) {
        if (it->userId == userId && it->sessionId != keep)
            it = m_refresh.erase(it);
        else
            ++it;
    }
}

// The user's tokens stay stored but stop working, as caller() and refresh() require an entry in
// m_users.
void HostedStore::deleteUser(const QString &userId)
{
    std::lock_guard lock(m_mutex);
    m_users.remove(userId);
    for (const Table &table : tables()) {
        Rows &rows = m_rows[table.name];
        rows.removeIf([&](const QJsonObject &row) { return row.value(table.owner).toString() == userId; });
    }
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (it->userId == userId)
            it = m_devices.erase(it);
        else
            ++it;
    }
}

namespace {

// Devices are known by their fingerprint and secret together, kept as a digest.
QString deviceKey(const QString &fingerprint, const QString &secret)
{
    // The line break keeps pairs such as "ab" with "c" and "a" with "bc" from giving the same
    // digest.
    return QString::fromLatin1(QCryptographicHash::hash((fingerprint + QLatin1Char('\n') + secret).toUtf8(),
                                                        QCryptographicHash::Sha256).toHex());
}

} // namespace

// A device whose user is gone counts as New. userId is written for a known device only and may be
// null.
HostedStore::DeviceCheck HostedStore::checkDevice(const QString &fingerprint, const QString &secret, QString *userId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(deviceKey(fingerprint, secret));
    if (it == m_devices.end() || !m_users.contains(it->userId))
        return DeviceCheck::New;
    if (userId)
        *userId = it->userId;
    return DeviceCheck::Known;
}

void HostedStore::addDevice(const QString &fingerprint, const QString &secret, const QString &userId)
{
    std::lock_guard lock(m_mutex);
    // Adding a known pair again replaces the user it belongs to.
    m_devices.insert(deviceKey(fingerprint, secret), {userId});
}

// Sessions are left running; checkDevice() answers New for these devices until they are added
// again.
void HostedStore::forgetDevices(const QString &userId)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (it->userId == userId)
            it = m_devices.erase(it);
        else
            ++it;
    }
}
