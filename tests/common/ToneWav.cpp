/*
 * Writes the WAV header and samples in one pass, which works because both sizes follow from the
 * sample count.
 */
#include "common/ToneWav.h"

#include <QDataStream>
#include <QFile>

QUrl writeToneWav(const QString &path, double seconds, qint16 amplitude)
{
    const int rate = 8000;
    const int samples = int(rate * seconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // One second has 8000 samples, so 16000 data bytes and 16036 here.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    // Forty samples a period at 8000 Hz make 200 Hz.
    for (int i = 0; i < samples; ++i)
        out << qint16((i % 40) < 20 ? amplitude : -amplitude);
    return QUrl::fromLocalFile(path);
}
