#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The standard settings store as QML sees it: a plain read and write by key, and `changed` for
// every key written. The preferences are typed in `Settings`; the four read here are the same
// values, kept for the views that read them from this object.
class UserDefaults : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)                 // "system" when unset
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)        // "system" when unset
    Q_PROPERTY(bool shortcuts READ shortcuts NOTIFY shortcutsChanged)        // true when unset
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged) // false when unset

public:
    static UserDefaults *instance();
    static UserDefaults *create(QQmlEngine *, QJSEngine *);

    QString theme() const;
    QString language() const;
    bool shortcuts() const;
    bool reduceMotion() const;

    // The stored value (undefined when absent) and its write; undefined or null removes the key.
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE void setValue(const QString &key, const QJSValue &value);

signals:
    void themeChanged();
    void languageChanged();
    void shortcutsChanged();
    void reduceMotionChanged();
    void changed(const QString &key);

private:
    explicit UserDefaults(QObject *parent = nullptr);
};
