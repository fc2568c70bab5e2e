#pragma once

#include <QString>
#include <QUrl>

// Writes a mono 16-bit 8 kHz WAV of `seconds` of a quiet square tone (peak `amplitude`) to `path`;
// the file's URL, or an empty URL when it cannot be written.
QUrl writeToneWav(const QString &path, double seconds, qint16 amplitude);
