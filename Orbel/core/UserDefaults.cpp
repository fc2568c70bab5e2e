/*
 * Gives QML one shared object over the standard store. Typed reads go through Settings and reads
 * by key go straight to Defaults. Their change signals are passed on from those same two sources,
 * and nothing is cached here.
 */
#include "core/UserDefaults.h"

#include "core/Defaults.h"
#include "core/Settings.h"

#include <QJSEngine>
#include <QJsonValue>

UserDefaults *UserDefaults::instance()
{
    // Created at the first call and not deleted, so the pointer stays valid until the process
    // ends.
    static UserDefaults *defaults = new UserDefaults;
    return defaults;
}

UserDefaults *UserDefaults::create(QQmlEngine *, QJSEngine *)
{
    UserDefaults *defaults = instance();
    // Keeps the engine from deleting the shared object, which C++ callers of instance() also hold.
    QJSEngine::setObjectOwnership(defaults, QJSEngine::CppOwnership);
    return defaults;
}

UserDefaults::UserDefaults(QObject *parent)
    : QObject(parent)
{
    const Settings *settings = &Settings::standard();
    connect(settings, &Settings::themeChanged, this, &UserDefaults::themeChanged);
    connect(settings, &Settings::languageChanged, this, &UserDefaults::languageChanged);
    connect(settings, &Settings::shortcutsChanged, this, &UserDefaults::shortcutsChanged);
    connect(settings, &Settings::reduceMotionChanged, this, &UserDefaults::reduceMotionChanged);
    // Comes from the store rather than from Settings, so it also reports keys that have no typed
    // property.
    connect(&Defaults::standard(), &Defaults::changed, this, &UserDefaults::changed);
}

QString UserDefaults::theme() const { return Settings::standard().theme(); }
QString UserDefaults::language() const { return Settings::standard().language(); }
bool UserDefaults::shortcuts() const { return Settings::standard().shortcuts(); }
bool UserDefaults::reduceMotion() const { return Settings::standard().reduceMotion(); }

QVariant UserDefaults::value(const QString &key) const
{
    const QJsonValue value = Defaults::standard().value(key);
    // An invalid QVariant is what QML sees as undefined.
    return value.isUndefined() ? QVariant() : value.toVariant();
}

void UserDefaults::setValue(const QString &key, const QJSValue &value)
{
    // Tested before converting, because both would turn into a JSON null and be written as a
    // value.
    if (value.isUndefined() || value.isNull())
        Defaults::standard().remove(key);
    else
        Defaults::standard().setValue(key, QJsonValue::fromVariant(value.toVariant()));
}
