#pragma once

#include "audio/SystemVolume.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

struct pa_context;
struct pa_threaded_mainloop;

// The default sink of the PulseAudio (or PipeWire-Pulse) server. libpulse runs
// its own thread: the GUI thread only reads a cached value and posts writes,
// so nothing here waits on the server. Without a server (CI, a bare session)
// the volume stays absent, writes are dropped, and a new connection is tried
// every few seconds.
class PulseSystemVolume : public SystemVolume
{
    Q_OBJECT
public:
    explicit PulseSystemVolume(QObject *parent = nullptr);
    ~PulseSystemVolume() override;

    std::optional<double> volume() const override;
    // True once the server answered and a default sink was found.
    bool isReady() const;

protected:
    void write(float volume) override;

private:
    void connectToServer();
    void dropContext();
    void scheduleReconnect();
    void refresh();
    void storeSink(const QByteArray &name, std::optional<double> volume, QList<quint32> levels);

    static void onState(pa_context *context, void *self);
    static void onEvent(pa_context *context, int type, unsigned index, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr; // guarded by the loop's lock
    mutable QMutex m_mutex;          // guards the fields below
    std::optional<double> m_volume;
    QByteArray m_sink;
    QList<quint32> m_levels; // per channel, keeps the balance on writes
    bool m_reconnectScheduled = false;
};
