#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "playback/PlaybackError.h"

// Runs an engine call to its end: the PlaybackError it failed with, none when it succeeded.
std::optional<PlaybackError> playbackFailure(QCoro::Task<> task);
