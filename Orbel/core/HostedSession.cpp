/*
 * Converts a session to its stored JSON form and back, with the user's id nested under "user".
 * Both tokens, the expiry and the id are required when reading; just the token type has a
 * fallback. Other fields of the input are not kept.
 */
#include "core/HostedSession.h"

#include "core/Json.h"

HostedSession HostedSession::fromJson(const QJsonObject &object)
{
    HostedSession session;
    session.accessToken = Json::requiredString(object, QStringLiteral("access_token"));
    session.refreshToken = Json::requiredString(object, QStringLiteral("refresh_token"));
    session.tokenType = Json::optionalString(object, QStringLiteral("token_type")).value_or(QStringLiteral("bearer"));
    session.expiresAt = Json::requiredInt64(object, QStringLiteral("expires_at"));
    const QJsonObject user = Json::requiredObject(object, QStringLiteral("user"));
    session.userId = Json::requiredString(user, QStringLiteral("id"));
    return session;
}

QJsonObject HostedSession::toJson() const
{
    // Keys and nesting must match what fromJson reads, or a stored session could not be restored.
    return QJsonObject{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), userId}}},
    };
}
