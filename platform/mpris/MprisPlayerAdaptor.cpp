#include "mpris/MprisPlayerAdaptor.h"

#include "mpris/MprisService.h"

#include <QPointer>
#include <QTimer>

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

void MprisPlayerAdaptor::Stop() {}

void MprisPlayerAdaptor::Next()
{
    later(m_service, [](MprisSource &source) { source.next(); });
}

void MprisPlayerAdaptor::Previous()
{
    later(m_service, [](MprisSource &source) { source.previous(); });
}

void MprisPlayerAdaptor::Seek(qlonglong) {}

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
