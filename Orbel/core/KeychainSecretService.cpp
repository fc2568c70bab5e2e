/*
 * Reads, writes and deletes secrets through QtKeychain jobs, and lists accounts by asking the
 * Secret Service over D-Bus. Each job is started, awaited until it finishes, and its error turned
 * into a KeychainError status. The copy named in a query is not looked at, so both copies reach
 * the same item. Alongside, a watcher on the bus name resets libsecret's connection when the owner
 * changes.
 */
#include "core/KeychainSecretService.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLibrary>
#include <QMap>

#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "core/KeychainError.h"

namespace {

using StringMap = QMap<QString, QString>;

qint32 statusOf(QKeychain::Error error)
{
    // With no default branch, a compiler can warn when the enum gains a value; until it is mapped,
    // such a value ends up as otherError.
    switch (error) {
    case QKeychain::NoError: return KeychainError::success;
    case QKeychain::EntryNotFound: return KeychainError::itemNotFound;
    case QKeychain::AccessDeniedByUser: return KeychainError::userCanceled;
    case QKeychain::AccessDenied: return KeychainError::authFailed;
    case QKeychain::NoBackendAvailable: return KeychainError::notAvailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: break;
    }
    return KeychainError::otherError;
}

// Runs a job to its end; the job is deleted afterwards.
QCoro::Task<QKeychain::Error> run(QKeychain::Job *job)
{
    // The guard releases the job however the coroutine ends. It uses deleteLater because the
    // coroutine may be resumed from inside the job's own finished signal, where deleting the
    // sender at once would be unsafe.
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job *)> owner(
        job, [](QKeychain::Job *j) { j->deleteLater(); });
    // The job must outlive its finished signal, since its error is read afterwards; the guard is
    // then its only owner.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);   // a secret never lands in a plain file
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job->error();
}

const QString secretService = QStringLiteral("org.freedesktop.secrets");

// Drops libsecret's shared connection to the Secret Service (see m_watcher). libsecret is the
// library QtKeychain loads for it; without it there is nothing to drop.
void forgetSharedConnection()
{
    using Disconnect = void (*)();
    // Looked up once per process. The 0 is the library's major version, so on Linux this loads
    // libsecret-1.so.0. QLibrary does not unload when it is destroyed, so the function pointer
    // stays valid.
    static const Disconnect drop = [] {
        QLibrary library(QStringLiteral("secret-1"), 0);
        return library.load() ? reinterpret_cast<Disconnect>(library.resolve("secret_service_disconnect")) : nullptr;
    }();
    if (drop)
        drop();
}

} // namespace

KeychainSecretService::KeychainSecretService()
    : m_watcher(new QDBusServiceWatcher(secretService, QDBusConnection::sessionBus(),
                                        QDBusServiceWatcher::WatchForOwnerChange, QCoreApplication::instance()))
{
    // The signal comes when the name is gained, lost or handed over. The watcher is also the
    // context object, so the connection ends with it.
    QObject::connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, m_watcher,
                     [] { forgetSharedConnection(); });
}

KeychainSecretService::~KeychainSecretService()
{
    // If the application object has already deleted the watcher, the QPointer is null and this
    // delete does nothing.
    delete m_watcher.data();
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretService::copy(KeychainQuery query)
{
    // Does the steps of run() itself because it needs the job's data after the end, while run()
    // hands back only the error.
    auto *job = new QKeychain::ReadPasswordJob(query.service);
    job->setKey(query.account);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job *)> owner(
        job, [](QKeychain::Job *j) { j->deleteLater(); });
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const qint32 status = statusOf(job->error());
    if (status == KeychainError::itemNotFound)
        co_return std::nullopt;
    if (status != KeychainError::success)
        throw KeychainError(status);
    co_return job->binaryData();
}

QCoro::Task<> KeychainSecretService::add(KeychainQuery query, QByteArray data)
{
    auto *job = new QKeychain::WritePasswordJob(query.service);
    job->setKey(query.account);
    job->setBinaryData(data);
    const qint32 status = statusOf(co_await run(job));
    if (status != KeychainError::success)
        throw KeychainError(status);
}

// Reports failure through the returned status and does not throw for it, so keychainWrite can
// ignore it and keychainDelete can accept a missing item.
QCoro::Task<qint32> KeychainSecretService::remove(KeychainQuery query)
{
    auto *job = new QKeychain::DeletePasswordJob(query.service);
    job->setKey(query.account);
    co_return statusOf(co_await run(job));
}

QCoro::Task<std::optional<QStringList>> KeychainSecretService::accounts(QString service)
{
    // Qt D-Bus can only put the string map into a message once its type is registered. The static
    // makes that happen a single time, before the first search.
    static const bool registered = [] {
        qDBusRegisterMetaType<StringMap>();
        return true;
    }();
    Q_UNUSED(registered);

    // QtKeychain stores each item with the attributes "server" (the service) and "user" (the key).
    const QString secrets = secretService;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage search = QDBusMessage::createMethodCall(
        secrets, QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("SearchItems"));
    search << QVariant::fromValue(StringMap{{QStringLiteral("server"), service}});
    const QDBusMessage found = co_await bus.asyncCall(search);
    // SearchItems answers two lists, the unlocked and the locked items. An error or any other
    // shape gives none, which tells "cannot list" apart from an empty list.
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() != 2)
        co_return std::nullopt;

    // GCC 12 mis-handles a temporary as the range of a for loop inside a coroutine: name it.
    const QList<QVariant> arguments = found.arguments();
    QList<QDBusObjectPath> items;
    // Both lists are joined, so items in a locked keyring are found as well.
    for (const QVariant &argument : arguments)
        items += qdbus_cast<QList<QDBusObjectPath>>(argument);

    QStringList accounts;
    for (const QDBusObjectPath &item : std::as_const(items)) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            secrets, item.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Attributes");
        const QDBusMessage answer = co_await bus.asyncCall(get);
        // An item can vanish between the search and this call; only that item is left out.
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            continue;
        // Properties.Get wraps its answer in a variant, so the variant is unpacked first and the
        // attribute map inside it second.
        const QDBusVariant variant = qdbus_cast<QDBusVariant>(answer.arguments().constFirst());
        const StringMap attributes = qdbus_cast<StringMap>(variant.variant());
        const QString account = attributes.value(QStringLiteral("user"));
        // An item without a user name could not be asked for by account, and the service is
        // compared again on the attributes actually read.
        if (!account.isEmpty() && attributes.value(QStringLiteral("server")) == service)
            accounts.append(account);
    }
    co_return accounts;
}
