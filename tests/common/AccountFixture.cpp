#include "common/AccountFixture.h"

#include "common/HostedSignIn.h"

#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/Keychain.h"
#include "core/KeychainMemory.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

QCoro::Task<> MemorySessionStorage::store(QString key, QByteArray value)
{
    m_items.insert(key, value);
    co_return;
}

QCoro::Task<std::optional<QByteArray>> MemorySessionStorage::retrieve(QString key)
{
    // A key never stored gives nullopt, which stays distinct from a stored empty value.
    if (!m_items.contains(key))
        co_return std::nullopt;
    co_return m_items.value(key);
}

QCoro::Task<> MemorySessionStorage::remove(QString key)
{
    m_items.remove(key);
    co_return;
}

AccountFixture::AccountFixture()
    : keychain(std::make_shared<KeychainMemory>())
    , storage(std::make_shared<MemorySessionStorage>())
{
    // Configuration and keychain are in place before the client is built, so it cannot start on
    // the real ones.
    Config::setDictionaryForTesting(standin.configDictionary());
    setKeychainBackendForTesting(keychain);
    restartHostedClient();
}

AccountFixture::~AccountFixture()
{
    // The client goes first, while its keychain is still installed.
    setHostedClientForTesting(nullptr);
    setKeychainBackendForTesting(nullptr);
}

void AccountFixture::restartHostedClient()
{
    setHostedClientForTesting(
        std::make_unique<HostedClient>(standin.url(QStringLiteral("hosted")), Standin::publicKey(), storage));
}

bool AccountFixture::signIn(const StandinUser &user)
{
    return signInHostedClient(user);
}

QList<RecordedRequest> AccountFixture::requests(const QString &service, const QByteArray &method,
                                                const QByteArray &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : standin.requests(service)) {
        if (request.method == method && request.path() == path)
            matching.append(request);
    }
    return matching;
}

QJsonObject AccountFixture::connection(const QString &userId, const QString &provider, const QJsonValue &lastSyncedAt)
{
    return QJsonObject{{QStringLiteral("user_id"), userId},
                       {QStringLiteral("provider"), provider},
                       {QStringLiteral("last_synced_at"), lastSyncedAt}};
}

QString AccountFixture::timestamp(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QCoro::Task<QUrl> AccountFixture::followLinkPage(QUrl url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Qt would otherwise follow the redirect, and the callback address in Location would be lost.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    co_await reply;
    const QUrl location(QString::fromUtf8(reply->rawHeader("Location")));
    reply->deleteLater();
    // A reply without the header gives an empty address.
    if (!location.isValid() || location.isEmpty())
        throw std::runtime_error("the page did not end on a callback");
    co_return location;
}
