#pragma once

#include <QObject>

#include <optional>

// The main volume of the desktop's default output, from 0 to 1. Reading never
// waits on the sound server: implementations answer from what they last heard
// and announce outside changes with `changed`. Writing clamps to 0…1 and passes
// the value through a 32-bit float, as the sound server stores it.
class SystemVolume : public QObject
{
    Q_OBJECT
public:
    explicit SystemVolume(QObject *parent = nullptr) : QObject(parent) {}

    // Absent when there is no default output, or its volume is unknown.
    virtual std::optional<double> volume() const = 0;

    // Does nothing when there is no default output.
    void setVolume(double volume);

    // Below 0 or not a number gives 0; above 1 gives 1.
    static float clamp(double volume);

    // The process-wide output: the default PulseAudio/PipeWire sink unless a
    // test installed another one. Created on first use on the GUI thread.
    static SystemVolume &system();
    // Installs `volume` (not owned) as the process-wide output; nullptr goes
    // back to the real one.
    static void setSystemForTesting(SystemVolume *volume);

signals:
    // The volume or the default output changed, here or outside the application.
    void changed();

protected:
    virtual void write(float volume) = 0;
};

// The free functions the engines and the player call.
std::optional<double> systemOutputVolume();
void setSystemOutputVolume(double volume);
