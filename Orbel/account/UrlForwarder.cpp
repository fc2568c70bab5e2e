#include "account/UrlForwarder.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

const QString UrlForwarder::serviceName = QStringLiteral("com.drumvex.ganto.Orbel");
const QString UrlForwarder::objectPath = QStringLiteral("/com/drumvex/ganto/Orbel");
const QString UrlForwarder::interfaceName = QStringLiteral("com.drumvex.ganto.Orbel");
const QString UrlForwarder::callbackScheme = QStringLiteral("pova");

UrlForwarder::UrlForwarder(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
{
}

UrlForwarder::~UrlForwarder()
{
    if (m_claimed) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(objectPath);
    }
}

bool UrlForwarder::claim()
{
    if (m_claimed)
        return true;
    if (!m_bus.isConnected())
        return false;
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Without queueing or replacement: the name belongs to whichever process took it first.
    if (!m_bus.registerService(m_service)) {
        m_bus.unregisterObject(objectPath);
        return false;
    }
    m_claimed = true;
    return true;
}

bool UrlForwarder::forward(const QUrl &url, int timeoutMs) const
{
    if (!m_bus.isConnected() || !url.isValid())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, objectPath, interfaceName,
                                                       QStringLiteral("Open"));
    call << url.toString(QUrl::FullyEncoded);
    // Asynchronous with a local loop: a blocking call would never be answered when the receiving
    // object lives on this very thread.
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, timeoutMs));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs + 500, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec();
    return watcher.isFinished() && !watcher.isError();
}

QList<QUrl> UrlForwarder::callbackUrls(const QStringList &arguments)
{
    QList<QUrl> urls;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0)
            urls.append(url);
    }
    return urls;
}

void UrlForwarder::Open(const QString &text)
{
    if (!calledFromDBus() || !senderIsSameUser())
        return;
    const QUrl url(text, QUrl::StrictMode);
    // Only callback URLs travel this way; anything else is not ours to open.
    if (!url.isValid() || url.scheme().compare(callbackScheme, Qt::CaseInsensitive) != 0)
        return;
    emit urlReceived(url);
}

bool UrlForwarder::senderIsSameUser() const
{
    QDBusConnectionInterface *bus = connection().interface();
    if (!bus)
        return false;
    const QDBusReply<uint> uid = bus->serviceUid(message().service());
    return uid.isValid() && uid.value() == ::getuid();
}
