#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

// The hosted service's authentication session. Its tokens are secrets: nothing prints them.
struct HostedSession
{
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("bearer");
    QString userId;          // the user's UUID as text
    qint64 expiresAt = 0;    // seconds since 1970

    QUuid userUuid() const { return QUuid::fromString(userId); }
    QDateTime expiry() const { return QDateTime::fromSecsSinceEpoch(expiresAt, Qt::UTC); }
    // True when the access token expires within `margin` seconds of `now` (seconds since 1970).
    bool expiresWithin(qint64 margin, qint64 now) const { return expiresAt - margin <= now; }

    // The stored form (GoTrue's field names); fromJson throws DecodeError.
    static HostedSession fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    friend bool operator==(const HostedSession &, const HostedSession &) = default;
};

// The kinds of authentication change, as GoTrue clients name them.
enum class AuthChangeEvent {
    initialSession,
    passwordRecovery,
    signedIn,
    signedOut,
    tokenRefreshed,
    userUpdated,
    userDeleted,
    mfaChallengeVerified,
};

struct AuthChange
{
    AuthChangeEvent event = AuthChangeEvent::initialSession;
    std::optional<HostedSession> session;
};
