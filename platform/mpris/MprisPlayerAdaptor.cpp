#include "mpris/MprisPlayerAdaptor.h"

#include "mpris/MprisService.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Runs `command` on the player after the D-Bus call has returned.
template<class F>
void later(MprisService *service, F command)
{
    QPointer<MprisSource> source = service->source();
    QTimer::singleShot(0, service, [source, command] {
        if (source)
            command(*source);
    });
}
} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service, QObject *parent)
    : QDBusAbstractAdaptor(parent), m_service(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service->metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service->positionMicroseconds();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service->volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    if (std::isnan(volume))
        return;
    // The protocol's negative volumes are silence; the player's scale ends at 1.
    volume = std::clamp(volume, 0.0, 1.0);
    later(m_service, [volume](MprisSource &source) { source.setVolume(volume); });
}

bool MprisPlayerAdaptor::hasTrack() const
{
    return m_service->hasTrack();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service->canSeek();
}

void MprisPlayerAdaptor::PlayPause()
{
    later(m_service, [](MprisSource &source) { source.playPause(); });
}

void MprisPlayerAdaptor::Play()
{
    later(m_service, [](MprisSource &source) { source.play(); });
}

void MprisPlayerAdaptor::Pause()
{
    later(m_service, [](MprisSource &source) { source.pause(); });
}

void MprisPlayerAdaptor::Stop()
{
    later(m_service, [](MprisSource &source) { source.stop(); });
}

void MprisPlayerAdaptor::Next()
{
    later(m_service, [](MprisSource &source) { source.next(); });
}

void MprisPlayerAdaptor::Previous()
{
    later(m_service, [](MprisSource &source) { source.previous(); });
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // Where the position cannot be moved, the protocol asks for nothing to happen.
    if (!m_service->canSeek())
        return;
    const double seconds = double(offset) / 1e6;
    later(m_service, [seconds](MprisSource &source) { source.seekBy(seconds); });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    // A position meant for another track (the desktop's view was stale) or
    // outside the track is ignored, as the protocol asks.
    const auto source = m_service->source();
    if (!source || position < 0)
        return;
    const auto track = source->track();
    if (!track || MprisService::trackPath(track->id) != trackId)
        return;
    if (track->length > 0 && double(position) > track->length * 1e6)
        return;
    const double seconds = double(position) / 1e6;
    later(m_service, [seconds](MprisSource &player) { player.setPosition(seconds); });
}

void MprisPlayerAdaptor::OpenUri(const QString &) {}
