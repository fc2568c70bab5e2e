/*
 * Mirrors the default sink's volume in a cache and sends volume writes through libpulse's threaded
 * main loop. Once a connection is ready it subscribes to sink and server events, and an event
 * starts a two-step query whose answer reaches the cache through storeSink. The loop's lock guards
 * the context, while the mutex guards the cached fields and the reconnect flag. A failed or ended
 * connection clears the cache and queues a retry on this object's thread.
 */
#include "audio/PulseSystemVolume.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <pulse/pulseaudio.h>
#include <pulse/thread-mainloop.h>

#include <cmath>

namespace {
constexpr int reconnectDelayMs = 5000;
} // namespace

PulseSystemVolume::PulseSystemVolume(QObject *parent) : SystemVolume(parent)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        // A null loop marks the object as inert: connecting, writing and the destructor all return
        // early, and the volume stays absent.
        m_loop = nullptr;
        return;
    }
    connectToServer();
}

PulseSystemVolume::~PulseSystemVolume()
{
    if (!m_loop)
        return;
    // The context is dropped under the lock because the loop thread may be in a callback. The lock
    // must be released before the stop, which waits for that thread to finish.
    pa_threaded_mainloop_lock(m_loop);
    dropContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

std::optional<double> PulseSystemVolume::volume() const
{
    QMutexLocker lock(&m_mutex);
    return m_volume;
}

bool PulseSystemVolume::isReady() const
{
    QMutexLocker lock(&m_mutex);
    return !m_sink.isEmpty() && m_volume.has_value();
}

void PulseSystemVolume::connectToServer()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    // On a retry the failed context is still held, so it is released before a new one takes its
    // place.
    dropContext();
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    m_context = pa_context_new(api, "Orbel");
    bool failed = !m_context;
    if (m_context) {
        pa_context_set_state_callback(m_context, &PulseSystemVolume::onState, this);
        // Never start a sound server of our own: no server means no volume.
        failed = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0;
        if (failed)
            dropContext();
    }
    pa_threaded_mainloop_unlock(m_loop);
    // If the state callback has reported the same failure, the flag in scheduleReconnect folds
    // both into one retry.
    if (failed)
        scheduleReconnect();
}

// Called with the loop's lock held (or from the loop thread).
void PulseSystemVolume::dropContext()
{
    if (!m_context)
        return;
    // Callbacks are removed first; otherwise disconnecting could report the terminated state to
    // onState, which would clear the cache and schedule another retry.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

// Any thread: the retry itself runs on this object's thread.
void PulseSystemVolume::scheduleReconnect()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_reconnectScheduled)
            return;
        m_reconnectScheduled = true;
    }
    // The loop thread belongs to libpulse and has no Qt event loop to fire a timer, so the timer
    // is started from this object's thread.
    QMetaObject::invokeMethod(this, [this] {
        QTimer::singleShot(reconnectDelayMs, this, [this] {
            {
                QMutexLocker lock(&m_mutex);
                // Cleared before connecting, so that a failure inside connectToServer can schedule
                // the next attempt; left set, it would end the retries after the first.
                m_reconnectScheduled = false;
            }
            connectToServer();
        });
    }, Qt::QueuedConnection);
}

void PulseSystemVolume::onState(pa_context *context, void *data)
{
    auto *self = static_cast<PulseSystemVolume *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(
            context,
            [](pa_context *c, pa_subscription_event_type_t type, uint32_t index, void *d) {
                onEvent(c, int(type), index, d);
            },
            self);
        // The server mask reports a change of default sink, the sink mask a change of volume.
        // Dropping the reference does not cancel the request.
        pa_operation_unref(pa_context_subscribe(
            context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr));
        // Events tell only of later changes, so the starting volume has to be asked for.
        self->refresh();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The dead context stays in m_context until connectToServer drops it on the retry.
        self->storeSink({}, std::nullopt, {});
        self->scheduleReconnect();
        break;
    default:
        break;
    }
}

void PulseSystemVolume::onEvent(pa_context *, int, unsigned, void *data)
{
    // A sink's volume moved or the default sink changed: read both again.
    static_cast<PulseSystemVolume *>(data)->refresh();
}

// Loop thread: asks for the default sink's name, then its volume.
void PulseSystemVolume::refresh()
{
    if (!m_context)
        return;
    pa_operation *op = pa_context_get_server_info(
        m_context,
        [](pa_context *context, const pa_server_info *info, void *data) {
            auto *self = static_cast<PulseSystemVolume *>(data);
            if (!info || !info->default_sink_name) {
                self->storeSink({}, std::nullopt, {});
                return;
            }
            // Nested in the first reply because the sink's name is known only here.
            pa_operation *sinkOp = pa_context_get_sink_info_by_name(
                context, info->default_sink_name,
                [](pa_context *, const pa_sink_info *sink, int eol, void *d) {
                    auto *me = static_cast<PulseSystemVolume *>(d);
                    // The callback runs with the sink and eol 0, then again with a positive eol to
                    // end the list. A negative eol is an error, for instance when the sink has
                    // gone since its name was read.
                    if (eol < 0) {
                        me->storeSink({}, std::nullopt, {});
                        return;
                    }
                    if (eol > 0 || !sink)
                        return;
                    // The loudest channel stands for the sink: 32768 against a norm of 65536 gives
                    // 0.5. An amplified sink at 98304 gives 1.5 and is cached as 1, while its raw
                    // channel levels are kept.
                    const double level = double(pa_cvolume_max(&sink->volume)) / double(PA_VOLUME_NORM);
                    QList<quint32> levels;
                    for (unsigned i = 0; i < sink->volume.channels; ++i)
                        levels.append(sink->volume.values[i]);
                    me->storeSink(QByteArray(sink->name), float(std::min(level, 1.0)), levels);
                },
                self);
            if (sinkOp)
                pa_operation_unref(sinkOp);
        },
        this);
    if (op)
        pa_operation_unref(op);
}

void PulseSystemVolume::storeSink(const QByteArray &name, std::optional<double> volume,
                                  QList<quint32> levels)
{
    {
        QMutexLocker lock(&m_mutex);
        // Events from other sinks lead here too; with nothing changed, no signal goes out.
        if (m_sink == name && m_volume == volume && m_levels == levels)
            return;
        m_sink = name;
        m_volume = volume;
        m_levels = std::move(levels);
    }
    // Queued so that slots run on this object's thread and outside the mutex, which volume() takes
    // again.
    QMetaObject::invokeMethod(this, [this] { emit changed(); }, Qt::QueuedConnection);
}

void PulseSystemVolume::write(float volume)
{
    if (!m_loop)
        return;
    QByteArray sink;
    QList<quint32> current;
    {
        // Copied and released before the loop's lock is taken. Loop callbacks already hold that
        // lock when storeSink takes the mutex, so nesting the two the other way round could
        // deadlock.
        QMutexLocker lock(&m_mutex);
        sink = m_sink;
        current = m_levels;
    }
    // The size test keeps the copy below within the fixed array of pa_cvolume.
    if (sink.isEmpty() || current.isEmpty() || current.size() > PA_CHANNELS_MAX)
        return;
    pa_cvolume levels;
    levels.channels = uint8_t(current.size());
    for (int i = 0; i < current.size(); ++i)
        levels.values[i] = current[i];
    // A volume of 0.5 becomes 32768; channels at 40000 and 20000 are then scaled to 32768 and
    // 16384.
    const auto target = pa_volume_t(std::lround(double(volume) * double(PA_VOLUME_NORM)));
    // Scaling keeps the balance between channels; a silent sink has none to keep.
    if (pa_cvolume_max(&levels) == PA_VOLUME_MUTED)
        pa_cvolume_set(&levels, levels.channels, target);
    else
        pa_cvolume_scale(&levels, target);
    // The scaled levels are cached, so a second write before the server answers starts from them.
    QList<quint32> written;
    for (unsigned i = 0; i < levels.channels; ++i)
        written.append(levels.values[i]);
    pa_threaded_mainloop_lock(m_loop);
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        if (pa_operation *op = pa_context_set_sink_volume_by_name(m_context, sink.constData(),
                                                                  &levels, nullptr, nullptr))
            pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(m_loop);
    // The server confirms through its change event; until then reads give
    // what was written.
    storeSink(sink, volume, written);
}
