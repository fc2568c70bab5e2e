/*
 * Lets one process own a D-Bus name and others hand it URLs or ask it to come forward. The owner
 * takes the name with claim and receives calls in Open and Activate, which check the caller and
 * then emit a signal. A sender goes through forward or activate; both end in call, which waits for
 * the name, sends the message and leaves the reason for a failure in m_lastError. The waits run
 * local event loops, so other events of the thread are handled before these methods return.
 */
#include "account/UrlForwarder.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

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
    // An instance that only forwards never sets this flag, so its end leaves the name and the
    // object path alone.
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
    // The object goes up before the name, so whoever sees the name finds an object that answers.
    // Only slots marked scriptable are exported.
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Without queueing or replacement: the name belongs to whichever process took it first.
    if (!m_bus.registerService(m_service)) {
        // Undone so that a later claim can register the path again.
        m_bus.unregisterObject(objectPath);
        return false;
    }
    m_claimed = true;
    return true;
}

bool UrlForwarder::forward(const QUrl &url, int timeoutMs)
{
    if (!url.isValid()) {
        m_lastError = QStringLiteral("not a valid URL");
        return false;
    }
    // True means the call was answered, not that Open accepted the URL: Open returns nothing, even
    // when it drops the text.
    return call(QStringLiteral("Open"), {url.toString(QUrl::FullyEncoded)}, timeoutMs);
}

bool UrlForwarder::activate(const QVariantMap &platformData, int timeoutMs)
{
    return call(QStringLiteral("Activate"), {platformData}, timeoutMs);
}

bool UrlForwarder::call(const QString &method, const QVariantList &arguments, int timeoutMs)
{
    if (!m_bus.isConnected()) {
        m_lastError = QStringLiteral("no session bus");
        return false;
    }
    // One deadline covers both the wait for the name and the reply. With 5000 ms and a name that
    // appears after 3200, the reply gets 1800.
    const QDeadlineTimer deadline(timeoutMs);
    const QString seconds = QString::number(timeoutMs / 1000.0);
    const QString silent = QStringLiteral("no answer within %1 s").arg(seconds);
    // An instance that has just started takes the name after its first frame.
    if (!waitForInstance(deadline)) {
        m_lastError = QStringLiteral("not on the session bus within %1 s").arg(seconds);
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, objectPath, interfaceName, method);
    call.setArguments(arguments);
    // Asynchronous with a local loop: a blocking call would never be answered when the receiving
    // object lives on this very thread.
    const int left = int(std::max<qint64>(1, deadline.remainingTime()));
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, left));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // A fallback 500 ms after the call's own timeout, so that the bus error normally ends the loop
    // first.
    QTimer::singleShot(left + 500, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec();
    if (!watcher.isFinished()) {
        m_lastError = silent;
        return false;
    }
    if (watcher.isError()) {
        const QDBusError::ErrorType type = watcher.error().type();
        // These three errors all mean silence and share the timer's text; others keep the bus
        // message.
        m_lastError = type == QDBusError::NoReply || type == QDBusError::Timeout || type == QDBusError::TimedOut
            ? silent
            : watcher.error().message();
        return false;
    }
    m_lastError.clear();
    return true;
}

bool UrlForwarder::waitForInstance(const QDeadlineTimer &deadline)
{
    QDBusConnectionInterface *bus = m_bus.interface();
    if (!bus)
        return false;
    // Watching first, then asking, so that a name taken in between is not missed.
    QDBusServiceWatcher watcher(m_service, m_bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    if (bus->isServiceRegistered(m_service))
        return true;
    QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &loop, &QEventLoop::quit);
    loop.exec();
    // The loop ends on registration or on timeout alike, so the bus is asked again to tell them
    // apart.
    return bus->isServiceRegistered(m_service);
}

QList<QUrl> UrlForwarder::callbackUrls(const QStringList &arguments)
{
    QList<QUrl> urls;
    // Index 0 is the program's own path.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0)
            urls.append(url);
    }
    return urls;
}

void UrlForwarder::Open(const QString &text)
{
    // The order matters: the sender check reads the connection and message, which exist only
    // during a D-Bus call.
    if (!calledFromDBus() || !senderIsSameUser())
        return;
    const QUrl url(text, QUrl::StrictMode);
    // Only callback URLs travel this way; anything else is not ours to open.
    if (!url.isValid() || url.scheme().compare(callbackScheme, Qt::CaseInsensitive) != 0)
        return;
    emit urlReceived(url);
}

QVariantMap UrlForwarder::launcherPlatformData()
{
    QVariantMap data;
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    if (const QString id = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), id);
    return data;
}

void UrlForwarder::Activate(const QVariantMap &platformData)
{
    if (!calledFromDBus() || !senderIsSameUser())
        return;
    // A token is a short printable text; anything else is dropped rather than handed to the
    // window system.
    const QVariant value = platformData.value(QStringLiteral("activation-token"));
    // A missing token or one of another type becomes empty, which passes the check below;
    // activation is still requested, just without a token.
    QString token = value.typeId() == QMetaType::QString ? value.toString() : QString();
    // Accepts up to 1024 characters from 0x21 to 0x7e; a single space clears the whole token.
    if (token.size() > 1024
        || !std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }))
        token.clear();
    emit activationRequested(token);
}

bool UrlForwarder::senderIsSameUser() const
{
    QDBusConnectionInterface *bus = connection().interface();
    if (!bus)
        return false;
    // The bus itself reports the sender's user id. A failed query counts as another user, so the
    // call is ignored.
    const QDBusReply<uint> uid = bus->serviceUid(message().service());
    return uid.isValid() && uid.value() == ::getuid();
}
