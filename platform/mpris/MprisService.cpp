/*
 * Publishes one MprisSource on D-Bus: the getters translate its state into MPRIS values when
 * asked, and its signals are turned into D-Bus signals. Nothing is announced until
 * registerOnSessionBus has succeeded, because an empty m_serviceName makes both announce methods
 * and the destructor return early. m_announced holds the property values last compared, filled at
 * registration, and a change goes out as the difference against it. The position is not part of
 * that comparison; jumps go out as Seeked. The source may be null or die first, in which case the
 * getters answer as a stopped player without a track.
 */
#include "mpris/MprisService.h"

#include "mpris/MprisPlayerAdaptor.h"
#include "mpris/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <algorithm>
#include <cmath>

namespace {
constexpr const char *propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char *playerInterface = "org.mpris.MediaPlayer2.Player";
} // namespace

MprisService::MprisService(MprisSource *source, QObject *parent)
    : QObject(parent), m_source(source), m_exported(new QObject(this))
{
    // Both adaptors are children of m_exported, which is how Qt finds them when that object is
    // registered with ExportAdaptors.
    m_root = new MprisRootAdaptor(m_exported);
    m_player = new MprisPlayerAdaptor(this, m_exported);
    if (source) {
        connect(source, &MprisSource::changed, this, &MprisService::announceChanges);
        connect(source, &MprisSource::seeked, this, &MprisService::announceSeek);
    }
}

MprisService::~MprisService()
{
    if (m_serviceName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QLatin1String(objectPath));
    bus.unregisterService(m_serviceName);
}

bool MprisService::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object goes up before the name, so a client that reacts to the name appearing already
    // finds the player there.
    if (!bus.registerObject(QLatin1String(objectPath), m_exported, QDBusConnection::ExportAdaptors))
        return false;
    QString name = QLatin1String(baseName);
    if (!bus.registerService(name)) {
        // Another instance holds the plain name.
        name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            // Takes the object down again, so that a failed call leaves nothing on the bus.
            bus.unregisterObject(QLatin1String(objectPath));
            return false;
        }
    }
    m_serviceName = name;
    // The starting point for announceChanges: the first signal then carries only what differs from
    // the values at registration.
    m_announced = announcedProperties();
    return true;
}

// The id "12" is the UTF-8 bytes 31 32, so its path ends in "t3132". With the leading "t" the last
// element is never empty, even for an empty id.
QDBusObjectPath MprisService::trackPath(const QString &trackID)
{
    // Object path elements allow only [A-Za-z0-9_]: the id goes in as hex.
    return QDBusObjectPath(QStringLiteral("/com/drumvex/ganto/track/t")
                           + QString::fromLatin1(trackID.toUtf8().toHex()));
}

QVariantMap MprisService::metadata() const
{
    const auto track = m_source ? m_source->track() : std::nullopt;
    if (!track)
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(track->id))},
        {QStringLiteral("xesam:title"), track->title},
        {QStringLiteral("xesam:artist"), QStringList{track->artist}},
        {QStringLiteral("xesam:album"), track->album},
    };
    // MPRIS counts in microseconds: 183.5 s becomes 183500000. An unknown length (zero, negative
    // or not finite) leaves the key out.
    if (std::isfinite(track->length) && track->length > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(std::llround(track->length * 1e6)));
    if (!track->artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), track->artUrl.toString(QUrl::FullyEncoded));
    return map;
}

QString MprisService::playbackStatus() const
{
    switch (m_source ? m_source->status() : MprisSource::Status::stopped) {
    case MprisSource::Status::playing:
        return QStringLiteral("Playing");
    case MprisSource::Status::paused:
        return QStringLiteral("Paused");
    case MprisSource::Status::stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

bool MprisService::hasTrack() const
{
    return m_source && m_source->hasTrack();
}

bool MprisService::canSeek() const
{
    // The same length test as in metadata, so CanSeek is true exactly when mpris:length is
    // present.
    const auto track = m_source ? m_source->track() : std::nullopt;
    return track && std::isfinite(track->length) && track->length > 0;
}

double MprisService::volume() const
{
    const double volume = m_source ? m_source->volume() : 0.0;
    // The finite check is needed because NaN passes through std::clamp unchanged. 1.3 reads as
    // 1.0, infinity as 0.0.
    return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
}

QVariantMap MprisService::announcedProperties() const
{
    const bool track = hasTrack();
    return QVariantMap{
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanPlay"), track},
        {QStringLiteral("CanPause"), track},
        {QStringLiteral("CanGoNext"), track},
        {QStringLiteral("CanGoPrevious"), track},
        {QStringLiteral("CanSeek"), canSeek()},
        {QStringLiteral("Volume"), volume()},
    };
}

qlonglong MprisService::positionMicroseconds() const
{
    if (!m_source)
        return 0;
    const double seconds = m_source->position();
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return qlonglong(std::llround(seconds * 1e6));
}

void MprisService::announceChanges()
{
    if (m_serviceName.isEmpty())
        return;
    const QVariantMap now = announcedProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key not announced before yields an invalid QVariant and so counts as changed. Metadata
        // is compared and sent as one value: a new title alone resends the whole map.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(objectPath),
                                                     QLatin1String(propertiesInterface),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it stays empty because each
    // changed property travels with its new value.
    signal << QLatin1String(playerInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void MprisService::announceSeek(double seconds)
{
    if (m_serviceName.isEmpty() || !std::isfinite(seconds))
        return;
    // Qt relays an adaptor's signal to the bus, so emitting it is enough. A negative position is
    // sent as 0, and 1.5 s as 1500000.
    emit m_player->Seeked(qlonglong(std::llround(std::max(0.0, seconds) * 1e6)));
}
