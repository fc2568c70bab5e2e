/*
 * Answers on the session bus under the desktop portal's name, so that a client asking for the
 * colour scheme gets the one a test chose. The constructor claims the name, Read() replies from
 * the stored scheme, setScheme() replaces it and signals the change, and the destructor gives the
 * name back.
 */
#include "FakePortal.h"

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
} // namespace

FakePortal::FakePortal(Scheme scheme)
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"))), m_scheme(scheme)
{
    qRegisterMetaType<QDBusVariant>();   // so that the bus can relay SettingChanged
    // The object is registered before the name, so a client that sees the name appear finds
    // something to call.
    m_serving = m_bus.isConnected() && m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && m_bus.registerService(service);
}

FakePortal::~FakePortal()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

void FakePortal::setScheme(Scheme scheme)
{
    m_scheme = scheme;
    emit SettingChanged(appearanceGroup, schemeKey, QDBusVariant(QVariant::fromValue(uint(scheme))));
}

QDBusVariant FakePortal::Read(const QString &group, const QString &key)
{
    if (group == appearanceGroup && key == schemeKey)
        return QDBusVariant(QVariant::fromValue(uint(m_scheme)));
    // "enable-animations" and anything else: motion allowed.
    return QDBusVariant(QVariant(true));
}
