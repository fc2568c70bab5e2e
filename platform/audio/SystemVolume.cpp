/*
 * Gives the process one output volume and routes the free functions to it. An installed test
 * volume comes first, otherwise a PulseSystemVolume made on first use; values are clamped before
 * they reach an implementation's write.
 */
#include "audio/SystemVolume.h"

#include "audio/PulseSystemVolume.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace {
QPointer<SystemVolume> &testVolume()
{
    // A guarded pointer, since the test volume is not owned: once it is deleted, system() turns to
    // the real output.
    static QPointer<SystemVolume> volume;
    return volume;
}
bool &testInstalled()
{
    static bool installed = false;
    return installed;
}
} // namespace

void SystemVolume::setVolume(double volume)
{
    write(clamp(volume));
}

float SystemVolume::clamp(double volume)
{
    // NaN fails both range comparisons, so it needs its own test.
    if (std::isnan(volume) || volume < 0)
        return 0.0f;
    if (volume > 1)
        return 1.0f;
    return static_cast<float>(volume);
}

SystemVolume &SystemVolume::system()
{
    if (testInstalled() && testVolume())
        return *testVolume();
    // Lives until the application object goes, so the sound server connection
    // is closed before Qt tears down.
    static QPointer<PulseSystemVolume> pulse;
    if (!pulse) {
        pulse = new PulseSystemVolume;
        if (auto *app = QCoreApplication::instance())
            pulse->setParent(app);
    }
    return *pulse;
}

void SystemVolume::setSystemForTesting(SystemVolume *volume)
{
    testVolume() = volume;
    testInstalled() = volume != nullptr;
}

std::optional<double> systemOutputVolume()
{
    return SystemVolume::system().volume();
}

void setSystemOutputVolume(double volume)
{
    SystemVolume::system().setVolume(volume);
}
