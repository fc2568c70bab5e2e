#pragma once

#include <QByteArray>
#include <QString>

// Generated media for the demo catalogue: every seed gives its own picture and its own tune.
namespace Media {
QByteArray png(const QString &seed, int width, int height);
// Mono 8-bit PCM WAV: a short melody picked from the seed, `seconds` long.
QByteArray wav(const QString &seed, int seconds);
}
