/*
 * Makes the stored preferences observable through properties and change signals. A setter only
 * writes to the store; the store's changed signal leads to storeChanged, which rereads the
 * property, compares it with the last announced value and emits the key's own signal if they
 * differ. Keys, properties and notify signals are tied together by name at run time, so renaming
 * one means renaming the others.
 */
#include "core/Settings.h"

#include "core/Defaults.h"
#include "core/Variants.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJsonValue>
#include <QMetaMethod>
#include <QMetaProperty>

Settings::Settings(Defaults *store, QObject *parent)
    : QObject(parent)
    , m_store(store ? store : &Defaults::standard())
{
    // Filled before connecting, so the first change is compared with the value in force at the
    // start.
    for (const QString &key : SettingValues::keys())
        m_announced.insert(key, read(key));
    // The store may be written from another thread: the connection then queues to this one.
    connect(m_store, &Defaults::changed, this, &Settings::storeChanged);
}

Settings &Settings::standard()
{
    // Built once, even if several threads ask at the same time, and never deleted.
    static Settings *settings = [] {
        auto *made = new Settings;
        // First used off the main thread (a translated text in a worker), it still belongs there.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *settings;
}

Settings *Settings::create(QQmlEngine *, QJSEngine *)
{
    Settings *settings = &standard();
    // Without this the QML engine would own the singleton and could delete the object that C++
    // code shares.
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    return settings;
}

QVariant Settings::read(const QString &key) const
{
    // Each key has the property of the same name.
    const int index = metaObject()->indexOfProperty(key.toLatin1().constData());
    return index >= 0 ? metaObject()->property(index).read(this) : QVariant();
}

void Settings::storeChanged(const QString &key)
{
    const auto seen = m_announced.find(key);
    if (seen == m_announced.end())
        return;   // not one of the preferences
    const QVariant now = read(key);
    // Storing "loop" under an absent endOfList key changes nothing a reader sees, so no signal
    // goes out.
    if (*seen == now)
        return;
    *seen = now;
    // The notify signal is named after the key: "vinyl" → vinylChanged().
    const QByteArray signal = key.toLatin1() + "Changed()";
    const int index = metaObject()->indexOfSignal(signal.constData());
    Q_ASSERT(index >= 0);
    // The handlers run before this returns; the new value is already recorded, so a further change
    // is compared with it.
    metaObject()->method(index).invoke(this, Qt::DirectConnection);
}

void Settings::write(const char *key, const QJsonValue &value)
{
    // Emits nothing itself: announcing the change is left to storeChanged.
    m_store->setValue(QLatin1String(key), value);
}

void Settings::setTheme(const QString &value) { write(SettingValues::themeKey, value); }
void Settings::setLanguage(const QString &value) { write(SettingValues::languageKey, value); }
void Settings::setVinyl(const QString &value) { write(SettingValues::vinylKey, value); }
void Settings::setReduceMotion(bool value) { write(SettingValues::reduceMotionKey, value); }
void Settings::setEndOfList(const QString &value) { write(SettingValues::endOfListKey, value); }
void Settings::setRememberVolume(bool value) { write(SettingValues::rememberVolumeKey, value); }
void Settings::setAutoSkip(bool value) { write(SettingValues::autoSkipKey, value); }
void Settings::setShortcuts(bool value) { write(SettingValues::shortcutsKey, value); }
void Settings::setAutoSync(bool value) { write(SettingValues::autoSyncKey, value); }
void Settings::setSidebarPlaylists(const QString &value) { write(SettingValues::sidebarPlaylistsKey, value); }

QString Settings::shownSidebarPlaylists(const QString &stored, const QVariantList &playlists) const
{
    // A stored "deezer" without a Deezer playlist shows as "all", while the stored text stays.
    const std::optional<MusicProvider> service =
        SettingValues::sidebarService(stored, fromVariantList<LibraryCard>(playlists));
    return service ? providerId(*service) : QStringLiteral("all");
}
