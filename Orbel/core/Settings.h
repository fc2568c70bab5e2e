#pragma once

#include "core/SettingValues.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Defaults;
class QJSEngine;
class QQmlEngine;

// The user's preferences as one observable object: the ten keys of the standard settings store,
// typed, each with its default (see SettingValues for the rules). Views read and bind them here
// (QML: the `Settings` singleton, e.g. `Settings.vinyl`, `Settings.reduceMotion`,
// `Settings.sidebarPlaylists`, `Settings.endOfList`) and redraw whenever any writer changes a
// value; controls write them through the properties. Reading never writes: a fresh run leaves the
// store empty. Setting a value always writes it, even the value already held, but notifies only a
// change of what the property reads.
class Settings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString vinyl READ vinyl WRITE setVinyl NOTIFY vinylChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString endOfList READ endOfList WRITE setEndOfList NOTIFY endOfListChanged)
    Q_PROPERTY(bool rememberVolume READ rememberVolume WRITE setRememberVolume NOTIFY rememberVolumeChanged)
    Q_PROPERTY(bool autoSkip READ autoSkip WRITE setAutoSkip NOTIFY autoSkipChanged)
    Q_PROPERTY(bool shortcuts READ shortcuts WRITE setShortcuts NOTIFY shortcutsChanged)
    Q_PROPERTY(bool autoSync READ autoSync WRITE setAutoSync NOTIFY autoSyncChanged)
    Q_PROPERTY(QString sidebarPlaylists READ sidebarPlaylists WRITE setSidebarPlaylists NOTIFY sidebarPlaylistsChanged)

public:
    // Over `store`; the standard store when none is given.
    explicit Settings(Defaults *store = nullptr, QObject *parent = nullptr);

    // The application's settings, over the standard store; owned by the main thread.
    static Settings &standard();
    static Settings *create(QQmlEngine *, QJSEngine *);

    SettingValues values() const { return SettingValues(*m_store); }

    QString theme() const { return values().theme(); }
    QString language() const { return values().language(); }
    QString vinyl() const { return values().vinyl(); }
    bool reduceMotion() const { return values().reduceMotion(); }
    QString endOfList() const { return values().endOfList(); }
    bool rememberVolume() const { return values().rememberVolume(); }
    bool autoSkip() const { return values().autoSkip(); }
    bool shortcuts() const { return values().shortcuts(); }
    bool autoSync() const { return values().autoSync(); }
    QString sidebarPlaylists() const { return values().sidebarPlaylists(); }

    void setTheme(const QString &value);
    void setLanguage(const QString &value);
    void setVinyl(const QString &value);
    void setReduceMotion(bool value);
    void setEndOfList(const QString &value);
    void setRememberVolume(bool value);
    void setAutoSkip(bool value);
    void setShortcuts(bool value);
    void setAutoSync(bool value);
    void setSidebarPlaylists(const QString &value);

    // What the sidebar lists for a stored "sidebarPlaylists" value and the library's playlist
    // cards: a service's wire value, or "all". Pass `Settings.sidebarPlaylists` and
    // `App.session.playlists` so a binding follows both.
    Q_INVOKABLE QString shownSidebarPlaylists(const QString &stored, const QVariantList &playlists) const;

signals:
    void themeChanged();
    void languageChanged();
    void vinylChanged();
    void reduceMotionChanged();
    void endOfListChanged();
    void rememberVolumeChanged();
    void autoSkipChanged();
    void shortcutsChanged();
    void autoSyncChanged();
    void sidebarPlaylistsChanged();

private:
    void write(const char *key, const QJsonValue &value);
    void storeChanged(const QString &key);
    QVariant read(const QString &key) const;

    Defaults *m_store;
    // What each property read when last announced, so a write of the same value stays quiet.
    QHash<QString, QVariant> m_announced;
};
