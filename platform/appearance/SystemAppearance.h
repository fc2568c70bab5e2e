#pragma once

#include <QObject>
#include <QDBusVariant>
#include <QVariant>

// The desktop's appearance preferences, read from xdg-desktop-portal's settings interface over
// the session bus and followed while the process runs:
// - the colour scheme ("org.freedesktop.appearance" / "color-scheme": 0 no preference,
//   1 prefer dark, 2 prefer light);
// - reduced motion, from GNOME's "enable-animations" switch ("org.gnome.desktop.interface").
// Without a portal both stay at their defaults (no preference, motion allowed).
// For tests and screenshots the environment overrides both and the bus is not asked:
// ORBEL_COLOR_SCHEME=dark|light and ORBEL_REDUCE_MOTION=1|0.
class SystemAppearance : public QObject
{
    Q_OBJECT
public:
    enum class Scheme { noPreference, dark, light };

    static SystemAppearance &instance();

    Scheme scheme() const { return m_scheme; }
    bool prefersDark() const { return m_scheme == Scheme::dark; }
    bool reduceMotion() const { return m_reduceMotion; }

    // Maps the portal's raw values; anything unknown means no preference / motion allowed.
    static Scheme schemeFromPortal(const QVariant &value);
    static bool reduceMotionFromPortal(const QVariant &enableAnimations);

signals:
    void schemeChanged();
    void reduceMotionChanged();

private slots:
    // The portal's signal: its value comes as a D-Bus variant ("v"); a slot taking a QVariant
    // does not match that signature, and the bus would never deliver the change.
    void onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
    void onSettingChanged(const QString &group, const QString &key, const QVariant &value);

private:
    explicit SystemAppearance(QObject *parent = nullptr);
    void setScheme(Scheme scheme);
    void setReduceMotion(bool on);
    void readFromPortal(const QString &group, const QString &key);

    Scheme m_scheme = Scheme::noPreference;
    bool m_reduceMotion = false;
    bool m_schemeOverridden = false;
    bool m_motionOverridden = false;
};
