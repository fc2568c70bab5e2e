#pragma once

#include "mpris/MprisSource.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class MprisPlayerAdaptor;
class MprisRootAdaptor;

// The application's player on the session bus as an MPRIS 2.2 media player:
// "org.mpris.MediaPlayer2.orbel" (or ".instance<pid>" when another process
// holds that name), object "/org/mpris/MediaPlayer2". Qt's adaptors announce
// no property changes, so this object compares what it last announced and
// emits org.freedesktop.DBus.Properties.PropertiesChanged itself.
class MprisService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *baseName = "org.mpris.MediaPlayer2.orbel";
    static constexpr const char *objectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(MprisSource *source, QObject *parent = nullptr);
    ~MprisService() override;

    // Registers on the session bus; false when there is none. Only the
    // session bus is ever used.
    bool registerOnSessionBus();
    // The bus name held, empty before registration.
    QString serviceName() const { return m_serviceName; }

    MprisSource *source() const { return m_source; }

    // The track id object path of a track id.
    static QDBusObjectPath trackPath(const QString &trackID);
    QVariantMap metadata() const;
    QString playbackStatus() const;
    qlonglong positionMicroseconds() const;
    bool hasTrack() const;
    // A shown track of known length: its position can be moved.
    bool canSeek() const;
    double volume() const;

private:
    // The properties whose changes are announced, as they read now.
    QVariantMap announcedProperties() const;
    void announceChanges();
    void announceSeek(double seconds);

    QPointer<MprisSource> m_source;
    QObject *m_exported;
    MprisRootAdaptor *m_root;
    MprisPlayerAdaptor *m_player;
    QString m_serviceName;
    QVariantMap m_announced;
};
