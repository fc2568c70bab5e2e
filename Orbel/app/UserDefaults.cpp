/*
 * Gives QML one shared object over the store in Defaults::standard(). Nothing is cached here: a
 * getter reads the store when called and falls back to its own default if the key gives no value.
 * Writes go straight to the store, and the changes it reports come back through the constructor's
 * connection as signals.
 */
#include "app/UserDefaults.h"

#include "core/Defaults.h"

#include <QJSEngine>
#include <QJsonValue>

UserDefaults *UserDefaults::instance()
{
    static UserDefaults *defaults = new UserDefaults;
    return defaults;
}

UserDefaults *UserDefaults::create(QQmlEngine *, QJSEngine *)
{
    UserDefaults *defaults = instance();
    // The engine would otherwise own what a singleton factory returns and delete it on its way
    // out, leaving instance() with a dangling pointer.
    QJSEngine::setObjectOwnership(defaults, QJSEngine::CppOwnership);
    return defaults;
}

UserDefaults::UserDefaults(QObject *parent)
    : QObject(parent)
{
    connect(&Defaults::standard(), &Defaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String("theme"))
            emit themeChanged();
        else if (key == QLatin1String("language"))
            emit languageChanged();
        else if (key == QLatin1String("shortcuts"))
            emit shortcutsChanged();
        else if (key == QLatin1String("reduceMotion"))
            emit reduceMotionChanged();
        // Follows the property's own signal, and goes out for keys without one too.
        emit changed(key);
    });
}

QString UserDefaults::theme() const
{
    return Defaults::standard().string(QStringLiteral("theme")).value_or(QStringLiteral("system"));
}

QString UserDefaults::language() const
{
    return Defaults::standard().string(QStringLiteral("language")).value_or(QStringLiteral("system"));
}

bool UserDefaults::shortcuts() const
{
    return Defaults::standard().boolean(QStringLiteral("shortcuts")).value_or(true);
}

bool UserDefaults::reduceMotion() const
{
    return Defaults::standard().boolean(QStringLiteral("reduceMotion")).value_or(false);
}

QVariant UserDefaults::value(const QString &key) const
{
    const QJsonValue value = Defaults::standard().value(key);
    return value.isUndefined() ? QVariant() : value.toVariant();
}

void UserDefaults::setValue(const QString &key, const QJSValue &value)
{
    // Clearing the key lets a getter such as theme() fall back to its default again.
    if (value.isUndefined() || value.isNull())
        Defaults::standard().remove(key);
    else
        Defaults::standard().setValue(key, QJsonValue::fromVariant(value.toVariant()));
}
