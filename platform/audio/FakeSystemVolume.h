#pragma once

#include "audio/SystemVolume.h"

#include <QList>

// An output volume in memory, for tests: `simulateOutsideChange` plays the part
// of the desktop's volume control, `writes` records what the application wrote.
class FakeSystemVolume : public SystemVolume
{
    Q_OBJECT
public:
    explicit FakeSystemVolume(std::optional<double> initial = 0.5, QObject *parent = nullptr)
        : SystemVolume(parent), m_volume(initial) {}

    std::optional<double> volume() const override { return m_volume; }
    const QList<float> &writes() const { return m_writes; }

    // No default output: reads answer absent, writes change nothing.
    void removeDevice()
    {
        m_volume.reset();
        emit changed();
    }
    void simulateOutsideChange(double volume)
    {
        m_volume = static_cast<float>(volume);
        emit changed();
    }

protected:
    void write(float volume) override
    {
        if (!m_volume)
            return;
        m_writes.append(volume);
        m_volume = volume;
        emit changed();
    }

private:
    std::optional<double> m_volume;
    QList<float> m_writes;
};
