#pragma once

#include "playback/Around.h"
#include "playback/PlaybackError.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

// One streaming service's player, as the Player sees it. Engines are
// objects with state of their own, created once and kept for the life of
// the Player, and used from the main thread only. While one operation
// waits, another on the same engine may start: engines do not queue; the
// Player orders and guards its own calls.
//
// Only `play` may fail (with PlaybackError). `resume`, `pause`, `seek` and
// `setVolume` swallow their own failures; `position` and `isPlaying` answer
// std::nullopt rather than guess.
class PlaybackEngine {
public:
    virtual ~PlaybackEngine() = default;

    // Returns once the service has been told to play `id` from `start`
    // seconds. `around` carries the neighbours so an engine with a queue of
    // its own can queue them in the same step.
    virtual QCoro::Task<> play(QString id, Around around, double start) = 0;
    // Called whenever the neighbours of the current track may have changed
    // while it stays current; engines without a queue ignore it.
    virtual QCoro::Task<> prepare(Around around) = 0;
    // The service's own id of what its player plays now; never suspends.
    virtual std::optional<QString> currentID() const = 0;
    virtual QCoro::Task<> resume() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> seek(double seconds) = 0;
    virtual QCoro::Task<> setVolume(double volume) = 0;
    virtual QCoro::Task<std::optional<double>> position() = 0;
    virtual QCoro::Task<std::optional<bool>> isPlaying() = 0;
    // How many seconds of the item it holds now the service's player can play, once it knows:
    // less than the track where it has only a preview of it. Absent when it cannot tell (or plays
    // whole tracks of unknown length). Never suspends.
    virtual std::optional<double> playableLength() const { return std::nullopt; }
    // Whether what it plays now sounds from this application, which alone can then tell the desktop
    // about it; false where a service's own application plays it (and tells the desktop itself).
    // Never suspends.
    virtual bool playsInApplication() const { return false; }
};
