#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Keeps Orbel to one running instance as far as callback URLs go. The first process claims a name
// on the session bus; a later launch that was given a "pova:" URL (the desktop entry passes it)
// hands the URL to that process and exits, so the URL reaches the instance whose link is waiting.
//
// In main(), after the application object exists:
//     UrlForwarder forwarder;
//     const QList<QUrl> urls = UrlForwarder::callbackUrls(app.arguments());
//     if (!forwarder.claim()) {
//         if (!urls.isEmpty()) { for (const QUrl &url : urls) forwarder.forward(url); return 0; }
//     }
//     QObject::connect(&forwarder, &UrlForwarder::urlReceived, session, &Session::handle);
//     for (const QUrl &url : urls) session->handle(url);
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

    // Hands the URL to the instance that holds the name and waits (at most timeoutMs) for it to
    // take it. True when it did. Events keep being processed while it waits.
    bool forward(const QUrl &url, int timeoutMs = 5000) const;

    // The arguments of a command line that are callback URLs, in their order.
    static QList<QUrl> callbackUrls(const QStringList &arguments);

public slots:
    // D-Bus method: a URL handed over by another launch of Orbel.
    Q_SCRIPTABLE void Open(const QString &url);

signals:
    void urlReceived(const QUrl &url);

private:
    bool senderIsSameUser() const;

    QDBusConnection m_bus;
    QString m_service;
    bool m_claimed = false;
};
