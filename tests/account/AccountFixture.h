#pragma once

#include "common/Standin.h"

#include "core/HostedSessionStorage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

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

    // A "music_connections" row of the user.
    static QJsonObject connection(const QString &userId, const QString &provider, const QJsonValue &lastSyncedAt);
    static QString timestamp(const QDateTime &time);
};
