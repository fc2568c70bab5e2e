/*
 * Holds the desktop's colour scheme and reduced-motion choice as cached values. The constructor
 * takes a setting from the environment if it is given there; otherwise it subscribes to the
 * portal's change signal and then sends an asynchronous read. Replies and signals meet in
 * onSettingChanged, which picks the setting by group and key and converts the value, and the
 * setters emit only on a real change.
 */
#include "appearance/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The portal wraps values in one or two layers of variants depending on its version.
QVariant unwrap(QVariant value)
{
    // Stops at the first value that is not itself a D-Bus variant, so a bare value passes through
    // unchanged and a number wrapped twice comes out after two turns.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

SystemAppearance &SystemAppearance::instance()
{
    // Created on first use and never deleted, so the reference stays valid while statics are
    // destroyed at exit.
    static SystemAppearance *appearance = new SystemAppearance;
    return *appearance;
}

SystemAppearance::SystemAppearance(QObject *parent)
    : QObject(parent)
{
    const QByteArray scheme = qgetenv("ORBEL_COLOR_SCHEME").trimmed().toLower();
    // Any other text, or none, leaves the override off and the portal decides; " Dark " counts as
    // dark after trimming and lowering.
    if (scheme == "dark" || scheme == "light") {
        m_scheme = scheme == "dark" ? Scheme::dark : Scheme::light;
        m_schemeOverridden = true;
    }
    const QByteArray motion = qgetenv("ORBEL_REDUCE_MOTION").trimmed();
    if (!motion.isEmpty()) {
        m_reduceMotion = motion != "0";
        m_motionOverridden = true;
    }
    if (m_schemeOverridden && m_motionOverridden)
        return;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Qt D-Bus finds a slot's parameter types by name, and knows QDBusVariant's only once it is
    // registered; without it the connection is refused and no change ever arrives.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the first reads, so a change made while they are under way still arrives.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    if (!m_schemeOverridden)
        readFromPortal(appearanceGroup, schemeKey);
    if (!m_motionOverridden)
        readFromPortal(interfaceGroup, animationsKey);
}

void SystemAppearance::readFromPortal(const QString &group, const QString &key)
{
    // Asynchronous: the first frame must not wait for the portal (or for its 25 s time-out).
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The group and key are captured by copy, because the caller's references may be gone when the
    // reply comes. An error reply leaves the current value as it is.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError())
            onSettingChanged(group, key, reply.value());
    });
}

void SystemAppearance::onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    onSettingChanged(group, key, value.variant());
}

void SystemAppearance::onSettingChanged(const QString &group, const QString &key, const QVariant &value)
{
    // One subscription serves both settings, so a setting fixed by the environment can still
    // receive signals; its flag must be tested here as well as in the constructor.
    if (group == appearanceGroup && key == schemeKey && !m_schemeOverridden)
        setScheme(schemeFromPortal(value));
    else if (group == interfaceGroup && key == animationsKey && !m_motionOverridden)
        setReduceMotion(reduceMotionFromPortal(value));
}

SystemAppearance::Scheme SystemAppearance::schemeFromPortal(const QVariant &value)
{
    const QVariant v = unwrap(value);
    bool ok = false;
    const uint raw = v.toUInt(&ok);
    if (!ok)
        return Scheme::noPreference;
    if (raw == 1)
        return Scheme::dark;
    if (raw == 2)
        return Scheme::light;
    return Scheme::noPreference;
}

bool SystemAppearance::reduceMotionFromPortal(const QVariant &enableAnimations)
{
    const QVariant v = unwrap(enableAnimations);
    // The sense is inverted: animations off means reduced motion on. The type test matters because
    // an invalid variant also gives false from toBool and would otherwise switch motion off.
    return v.typeId() == QMetaType::Bool && !v.toBool();
}

void SystemAppearance::setScheme(Scheme scheme)
{
    if (m_scheme == scheme)
        return;
    // Stored before the signal goes out, so a slot that calls scheme() sees the new value.
    m_scheme = scheme;
    emit schemeChanged();
}

void SystemAppearance::setReduceMotion(bool on)
{
    if (m_reduceMotion == on)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
}
