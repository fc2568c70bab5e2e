#pragma once

#include "common/Standin.h"

#include "account/AppleMusicAccess.h"
#include "core/HostedSessionStorage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

#include <memory>

class KeychainMemory;

// The hosted client's session storage in memory.
class MemorySessionStorage : public HostedSessionStorage
{
public:
    QCoro::Task<> store(QString key, QByteArray value) override;
    QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    QCoro::Task<> remove(QString key) override;

private:
    QHash<QString, QByteArray> m_items;
};

// Apple Music's permission and token, as the test decides them.
class FakeAppleMusic : public AppleMusicAccess
{
public:
    Authorization authorization = Authorization::authorized;
    bool tokenFails = false;
    QStringList developerTokens;

    QCoro::Task<Authorization> requestAuthorization() override { co_return authorization; }
    QCoro::Task<QString> userToken(QString developerToken) override
    {
        developerTokens.append(developerToken);
        if (tokenFails)
            throw std::runtime_error("no token");
        co_return QStringLiteral("music-user-token");
    }
};

// One stand-in for a test case, the configuration pointing at it, a keychain in memory and a
// fresh hosted client.
class AccountFixture
{
public:
    AccountFixture();
    ~AccountFixture();

    Standin standin;
    std::shared_ptr<KeychainMemory> keychain;
    std::shared_ptr<MemorySessionStorage> storage;

    // A new hosted client over the same storage (as at the next launch).
    void restartHostedClient();
    // Hands the user's tokens to the hosted client, as the device sign-in does.
    bool signIn(const StandinUser &user);

    // The stand-in's requests of one service whose method and path (before "?") match.
    QList<RecordedRequest> requests(const QString &service, const QByteArray &method, const QByteArray &path) const;

    // The web sign-in without a browser: opens the authorisation page and gives back where it
    // sends the user (throws when it sends them nowhere).
    static QCoro::Task<QUrl> followLinkPage(QUrl url);

    // A "music_connections" row of the user.
    static QJsonObject connection(const QString &userId, const QString &provider, const QJsonValue &lastSyncedAt);
    static QString timestamp(const QDateTime &time);
};
