#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

// The hosted project's users, tokens and tables. Every row belongs to one user (the owner column of
// its table); callers that act for a signed-in user only ever see and change that user's rows.
class HostedStore {
public:
    struct Table {
        QString name;
        QString owner;             // the column that holds the owning user's id
        QStringList columns;       // in their declared order
        QStringList unique;        // with the owner: a second row with the same values is refused
        QStringList providerColumns;
        QJsonObject defaults;      // a column's value when a new row leaves it out (else null)

        // Gives `row` every column it leaves out, with its default.
        void complete(QJsonObject &row) const;
    };

    struct Tokens {
        QString accessToken;
        QString refreshToken;
        QString userId;
        qint64 expiresIn = 0;
        qint64 expiresAt = 0;
    };

    struct Caller {
        QString userId;
        QString sessionId;
    };

    HostedStore();

    static const QList<Table> &tables();
    static const Table *table(const QString &name);

    // Users and sessions.
    QString createUser(const QString &displayName = {});
    bool userExists(const QString &userId) const;
    QJsonObject userJson(const QString &userId) const;
    Tokens startSession(const QString &userId, qint64 lifetimeSeconds);
    std::optional<Tokens> refresh(const QString &refreshToken, qint64 lifetimeSeconds);
    // The caller behind an access token; none when the token is unknown, revoked or expired.
    std::optional<Caller> caller(const QString &accessToken) const;
    void endSession(const QString &sessionId);
    // Every session of the user but `keep` (empty: all of them).
    void endUserSessions(const QString &userId, const QString &keep = {});
    void deleteUser(const QString &userId);

    // Devices that signed in, known by fingerprint and secret together: a computer whose secret
    // was lost signs in as a new device (a new account), and nobody who only knows a fingerprint
    // can take over or block the account of the computer that holds the secret.
    enum class DeviceCheck { New, Known };
    DeviceCheck checkDevice(const QString &fingerprint, const QString &secret, QString *userId) const;
    void addDevice(const QString &fingerprint, const QString &secret, const QString &userId);
    void forgetDevices(const QString &userId);

    // Rows. The functions run under the store's lock; `rows` is the whole table, all users.
    using Rows = QList<QJsonObject>;
    template<class F>
    auto withRows(const QString &table, F &&f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_rows[table]);
    }
    qint64 nextRowId() { return ++m_rowId; }

    static QString timestamp(const QDateTime &time = QDateTime::currentDateTimeUtc());

private:
    mutable std::mutex m_mutex;
    QHash<QString, QJsonObject> m_users;
    struct AccessToken { QString userId; QString sessionId; qint64 expiresAt; };
    QHash<QString, AccessToken> m_access;
    struct RefreshToken { QString userId; QString sessionId; };
    QHash<QString, RefreshToken> m_refresh;
    QHash<QString, QString> m_revokedSessions;
    struct Device { QString userId; };
    QHash<QString, Device> m_devices;
    QHash<QString, Rows> m_rows;
    qint64 m_rowId = 0;
};
