#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

// The desktop portal's settings interface, as far as the appearance layer reads it, served on a
// connection of its own to the session bus: `Read` answers the colour scheme, and `setScheme`
// changes it and announces the change as the portal does.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    enum Scheme : uint { noPreference = 0, dark = 1, light = 2 };

    explicit FakePortal(Scheme scheme = noPreference);
    ~FakePortal() override;

    bool isServing() const { return m_serving; }
    void setScheme(Scheme scheme);

public slots:
    QDBusVariant Read(const QString &group, const QString &key);

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_bus;
    Scheme m_scheme;
    bool m_serving = false;
};
