#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

// The channel between the running Orbel and later launches in the same session. The running
// instance claims a name on the session bus; a later launch (which knows it is one from an
// InstanceLock, or from a claim that failed) hands over to it and exits: the "pova:" URLs it was
// given (the desktop entry passes them) go to the running instance, whose link is waiting, and the
// running instance is asked to bring its window forward, with the launcher's activation token so
// that a desktop that prevents focus stealing lets it.
//
// In main(), after the application object exists:
//     UrlForwarder forwarder;
//     const QList<QUrl> urls = UrlForwarder::callbackUrls(app.arguments());
//     const QVariantMap launcher = UrlForwarder::launcherPlatformData();   // before the window
//     if (anotherInstanceRuns) {
//         for (const QUrl &url : urls) forwarder.forward(url);
//         forwarder.activate(launcher);
//         return 0;
//     }
//     QObject::connect(&forwarder, &UrlForwarder::urlReceived, session, &Session::handle);
//     QObject::connect(&forwarder, &UrlForwarder::activationRequested, window, …);
//     forwarder.claim();
class UrlForwarder : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.drumvex.ganto.Orbel")
public:
    static const QString serviceName;
    static const QString objectPath;
    static const QString interfaceName;
    static const QString callbackScheme;

    // `service` is the bus name of the running instance; tests that run beside a real Orbel
    // give their own.
    explicit UrlForwarder(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                          const QString &service = serviceName, QObject *parent = nullptr);
    ~UrlForwarder() override;

    // True when this process now holds the instance name and receives forwarded URLs; false when
    // another process holds it (or there is no session bus).
    bool claim();
    bool isClaimed() const { return m_claimed; }
    // Whether there is a session bus at all: without one no instance can be found or claimed.
    bool hasBus() const { return m_bus.isConnected(); }

    // Hands the URL to the instance that holds the name and waits (at most timeoutMs, also for an
    // instance that has not taken the name yet) for it to take it. True when it did. Events keep
    // being processed while it waits.
    bool forward(const QUrl &url, int timeoutMs = 5000);
    // Asks the instance that holds the name to bring its window forward, waiting as forward()
    // does, with the launcher's platform data (launcherPlatformData()). True when it answered.
    bool activate(const QVariantMap &platformData = {}, int timeoutMs = 5000);
    // Why the last forward() or activate() failed, for the user: empty after one that worked.
    QString lastError() const { return m_lastError; }

    // The arguments of a command line that are callback URLs, in their order.
    static QList<QUrl> callbackUrls(const QStringList &arguments);
    // What the launcher gave this process to let its window take the focus, as the desktop's
    // application interface names it: "activation-token" (Wayland's XDG_ACTIVATION_TOKEN) and
    // "desktop-startup-id" (X11's DESKTOP_STARTUP_ID), each only when set. Read it before the
    // first window: the platform plugin takes these for its own window.
    static QVariantMap launcherPlatformData();

public slots:
    // D-Bus method: a URL handed over by another launch of Orbel.
    Q_SCRIPTABLE void Open(const QString &url);
    // D-Bus method: another launch of Orbel asks this one to show its window, passing on its
    // launcher's platform data.
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

signals:
    void urlReceived(const QUrl &url);
    // The later launch's Wayland activation token; empty when it had none (or not a short text).
    // X11's startup id is passed on too, but Qt 6.4 offers no public way to apply one to a window
    // already shown, so it goes no further.
    void activationRequested(const QString &activationToken);

private:
    bool call(const QString &method, const QVariantList &arguments, int timeoutMs);
    // Waits until some process holds the name; false when none does by the deadline.
    bool waitForInstance(const QDeadlineTimer &deadline);
    bool senderIsSameUser() const;

    QDBusConnection m_bus;
    QString m_service;
    bool m_claimed = false;
    QString m_lastError;
};
